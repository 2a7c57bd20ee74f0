import { createHash, createHmac, randomBytes } from "node:crypto";
import type { Database } from "./dialect/database";
import { ApiError } from "./dialect/errors";

/** Who a request speaks for, as its bearer token says. */
export type Principal =
  | { kind: "anon" }
  | { kind: "device"; terminalId: number; businessId: number; branchId: number }
  | {
      kind: "operator";
      terminalId: number;
      businessId: number;
      branchId: number;
      operatorId: number;
      role: string;
    };

export type Level = "anon" | "device" | "operator" | "admin";

const RANK: Record<Level, number> = { anon: 0, device: 1, operator: 2, admin: 3 };

export function levelOf(principal: Principal): Level {
  if (principal.kind === "operator") return principal.role === "ADMIN" ? "admin" : "operator";
  return principal.kind;
}

/**
 * Refuses a principal below the level: 401 for an anonymous caller, 403 for a terminal or
 * operator lacking rights. The codes are the HTTP statuses as text, which the terminal's
 * watchdog reads as "no access".
 */
export const hasLevel = (principal: Principal, level: Level) =>
  RANK[levelOf(principal)] >= RANK[level];

export function requireLevel(principal: Principal, level: Level): void {
  if (hasLevel(principal, level)) return;
  const have = levelOf(principal);
  if (have === "anon") throw new ApiError(401, "401", "Se requiere una terminal vinculada");
  if (level === "admin") throw new ApiError(403, "403", "Se requiere un operador con rol ADMIN");
  throw new ApiError(403, "403", "Se requiere un operador con sesión iniciada");
}

const base64url = (data: string | Buffer) => Buffer.from(data).toString("base64url");

// A fixed signing secret keeps the anonymous key the same on every start, so a front end
// built against the demo backend keeps working across restarts.
const SIGNING_SECRET = "quelvora-demo-backend-signing-secret";

function signToken(payload: Record<string, unknown>): string {
  const head = base64url(JSON.stringify({ alg: "HS256", typ: "JWT" }));
  const body = base64url(JSON.stringify(payload));
  const signature = createHmac("sha256", SIGNING_SECRET)
    .update(`${head}.${body}`)
    .digest("base64url");
  return `${head}.${body}.${signature}`;
}

export const ANON_KEY = signToken({
  iss: "supabase",
  ref: "quelvora-demo",
  role: "anon",
  iat: 1767225600,
  exp: 2082758400,
});

export function pinDigest(businessId: number, pin: string): string {
  return createHash("sha256").update(`${businessId}:${pin}`).digest("hex");
}

const refused = (message: string) => new ApiError(401, "401", message);

/**
 * Issues and checks the bearer tokens. A device token is valid while it is the `device_token`
 * of an active terminal; an operator token while its operator is active and the terminal it
 * signed in on still holds a valid device token.
 */
export class Tokens {
  private readonly operators = new Map<string, { operatorId: number; terminalId: number }>();

  constructor(private readonly db: Database) {}

  issueDeviceToken(terminalId: number): string {
    return signToken({
      role: "authenticated",
      sub: `terminal:${terminalId}`,
      jti: randomBytes(12).toString("hex"),
    });
  }

  issueOperatorToken(operatorId: number, terminalId: number): string {
    const token = signToken({
      role: "authenticated",
      sub: `operator:${operatorId}`,
      jti: randomBytes(12).toString("hex"),
    });
    this.operators.set(token, { operatorId, terminalId });
    return token;
  }

  resolve(bearer: string | null): Principal {
    if (bearer === null || bearer === ANON_KEY) return { kind: "anon" };
    const operator = this.operators.get(bearer);
    if (operator) {
      const terminal = this.activeTerminal(
        this.db.read("Terminal").find((row) => row.id === operator.terminalId),
      );
      const row = this.db
        .read("PosOperator")
        .find((candidate) => candidate.id === operator.operatorId);
      if (!row || row.is_active !== true || row.business_id !== terminal.businessId) {
        throw refused("La sesión del operador ya no es válida");
      }
      return {
        kind: "operator",
        ...terminal,
        operatorId: operator.operatorId,
        role: String(row.role),
      };
    }
    const terminal = this.db.read("Terminal").find((row) => row.device_token === bearer);
    if (!terminal) throw refused("Token inválido o revocado");
    return { kind: "device", ...this.activeTerminal(terminal) };
  }

  forgetOperatorTokens(): void {
    this.operators.clear();
  }

  private activeTerminal(terminal: Record<string, unknown> | undefined) {
    if (!terminal || terminal.is_active !== true || !terminal.device_token) {
      throw refused("La terminal está desactivada o desvinculada");
    }
    return {
      terminalId: Number(terminal.id),
      businessId: Number(terminal.business_id),
      branchId: Number(terminal.branch_id),
    };
  }
}
