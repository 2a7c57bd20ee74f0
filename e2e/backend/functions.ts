import { randomBytes } from "node:crypto";
import { type Level, pinDigest, type Principal, type Tokens } from "./auth";
import type { Database } from "./dialect/database";
import type { Row } from "./dialect/schema";

export interface EdgeResult {
  status: number;
  body: unknown;
}

export interface FunctionContext {
  db: Database;
  tokens: Tokens;
  principal: Principal;
  uploads: Uploads;
  /** The server's own address, for the upload and image addresses it hands out. */
  baseUrl: string;
}

interface EdgeFunction {
  level: Level;
  run: (body: Row, ctx: FunctionContext) => EdgeResult;
}

const MAX_IMAGE_BYTES = 5 * 1024 * 1024;
const UPLOAD_TYPES = new Set(["ITEM_IMAGE", "BUSINESS_LOGO", "BUSINESS_BANNER"]);

const failure = (status: number, error: string): EdgeResult => ({ status, body: { error } });

interface Grant {
  contentType: string;
  maxBytes: number;
  path: string;
}

/**
 * The image store's stand-in: a grant lets one PUT of at most the announced size to its
 * one-time address; the stored file is then served from its public address.
 */
export class Uploads {
  private readonly grants = new Map<string, Grant>();
  private readonly images = new Map<string, { bytes: Buffer; contentType: string }>();

  grant(contentType: string, maxBytes: number, extension: string): { token: string; path: string } {
    const token = randomBytes(16).toString("hex");
    const path = `${randomBytes(8).toString("hex")}.${extension}`;
    this.grants.set(token, { contentType, maxBytes, path });
    return { token, path };
  }

  /** Stores an uploaded file; answers the HTTP status of the PUT. */
  put(token: string, contentType: string | undefined, bytes: Buffer): number {
    const grant = this.grants.get(token);
    if (!grant) return 403;
    if (bytes.length > grant.maxBytes) return 413;
    if (contentType && (contentType.split(";")[0] ?? "").trim() !== grant.contentType) return 415;
    this.grants.delete(token);
    this.images.set(grant.path, { bytes, contentType: grant.contentType });
    return 200;
  }

  image(path: string) {
    return this.images.get(path);
  }

  clear(): void {
    this.grants.clear();
    this.images.clear();
  }
}

function pairTerminal(body: Row, ctx: FunctionContext): EdgeResult {
  const code = body.pairing_code;
  if (typeof code !== "string" || !/^\d{6}$/.test(code)) {
    return failure(400, "El código de vinculación debe tener 6 dígitos");
  }
  const terminal = ctx.db
    .read("Terminal")
    .find((row) => row.pairing_code === code && row.is_active === true);
  if (!terminal) return failure(404, "Código de vinculación inválido o vencido");
  const accessToken = ctx.tokens.issueDeviceToken(Number(terminal.id));
  // A code pairs once; the web panel issues a new one for the next pairing.
  ctx.db.update("Terminal", terminal, {
    device_token: accessToken,
    pairing_code: null,
    status: "ONLINE",
  });
  return {
    status: 200,
    body: {
      accessToken,
      terminal: {
        id: terminal.id,
        name: terminal.name,
        businessId: terminal.business_id,
        branchId: terminal.branch_id,
        shopId: terminal.shop_id,
      },
    },
  };
}

function loginOperator(body: Row, ctx: FunctionContext): EdgeResult {
  if (ctx.principal.kind === "anon") return failure(401, "Terminal no vinculada");
  const pin = body.pin;
  if (typeof pin !== "string" || !/^\d{4}$/.test(pin))
    return failure(400, "El PIN debe tener 4 dígitos");
  const { businessId, terminalId } = ctx.principal;
  const digest = pinDigest(businessId, pin);
  const operator = ctx.db
    .read("PosOperator")
    .find(
      (row) =>
        row.business_id === businessId &&
        row.is_active === true &&
        ctx.db
          .read("OperatorCredential")
          .some((cred) => cred.operator_id === row.id && cred.pin_hash === digest),
    );
  if (!operator) return failure(401, "PIN incorrecto");
  return {
    status: 200,
    body: {
      operator: { id: operator.id, name: operator.name, role: operator.role },
      token: ctx.tokens.issueOperatorToken(Number(operator.id), terminalId),
    },
  };
}

function imageUpload(body: Row, ctx: FunctionContext): EdgeResult {
  const { fileExtension, contentType, fileSize, uploadType, trace } = body;
  if (typeof contentType !== "string" || !contentType.startsWith("image/")) {
    return failure(400, "Solo se aceptan imágenes");
  }
  if (typeof fileExtension !== "string" || !/^[A-Za-z0-9+.-]{1,10}$/.test(fileExtension)) {
    return failure(400, "Extensión de archivo inválida");
  }
  if (
    typeof fileSize !== "number" ||
    !Number.isInteger(fileSize) ||
    fileSize <= 0 ||
    fileSize > MAX_IMAGE_BYTES
  ) {
    return failure(400, "La imagen es demasiado grande (máximo 5MB)");
  }
  if (typeof uploadType !== "string" || !UPLOAD_TYPES.has(uploadType))
    return failure(400, "Tipo de subida inválido");
  const businessId = (trace as Row | null)?.businessId;
  if (ctx.principal.kind === "anon" || Number(businessId) !== ctx.principal.businessId) {
    return failure(403, "El negocio indicado no corresponde a esta terminal");
  }
  const { token, path } = ctx.uploads.grant(contentType, fileSize, fileExtension.toLowerCase());
  return {
    status: 200,
    body: { presignedUrl: `${ctx.baseUrl}/upload/${token}`, url: `${ctx.baseUrl}/images/${path}` },
  };
}

export const edgeFunctions: Record<string, EdgeFunction> = {
  "pair-terminal": { level: "anon", run: pairTerminal },
  "login-operator": { level: "device", run: loginOperator },
  "cloudflare-image-upload": { level: "admin", run: imageUpload },
};
