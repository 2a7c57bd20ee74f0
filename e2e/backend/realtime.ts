import type { IncomingMessage } from "node:http";
import type { Duplex } from "node:stream";
import { type RawData, type WebSocket, WebSocketServer } from "ws";
import { accessFor, checkTableRequest } from "./access";
import type { Principal, Tokens } from "./auth";
import type { Change, Database } from "./dialect/database";
import { ApiError } from "./dialect/errors";
import { type Condition, evaluate, parseTest } from "./dialect/filters";

interface Binding {
  id: number;
  event: string;
  schema: string;
  table: string;
  filter?: string;
  condition: Condition | null;
}

interface Channel {
  topic: string;
  joinRef: string | null;
  bindings: Binding[];
  /** The token the channel was last authorised with; checked again at every delivery. */
  token: string | null;
}

interface Client {
  socket: WebSocket;
  channels: Map<string, Channel>;
}

interface Message {
  topic: string;
  event: string;
  payload: Record<string, unknown>;
  ref: string | null;
  join_ref?: string | null;
}

const PG_TYPES: Record<string, string> = {
  int: "int4",
  float: "numeric",
  text: "text",
  bool: "bool",
  timestamptz: "timestamptz",
  date: "date",
  json: "jsonb",
};

/**
 * The Realtime websocket in the Phoenix channel protocol (JSON frames, protocol 1.0.0): heartbeats,
 * channel joins with postgres_changes bindings, token updates and leaves; every committed row
 * change is pushed to the channels whose bindings and filter match and whose token may read the row.
 */
export class Realtime {
  private readonly server = new WebSocketServer({ noServer: true });
  private readonly clients = new Set<Client>();
  private nextBinding = 1;
  private readonly unsubscribe: () => void;

  constructor(
    private readonly db: Database,
    private readonly tokens: Tokens,
    private readonly anonKey: string,
  ) {
    this.unsubscribe = db.onChange((change) => this.publish(change));
  }

  upgrade(request: IncomingMessage, socket: Duplex, head: Buffer): void {
    const url = new URL(request.url ?? "/", "http://127.0.0.1");
    if (url.pathname !== "/realtime/v1/websocket") {
      socket.end("HTTP/1.1 404 Not Found\r\n\r\n");
      return;
    }
    if (url.searchParams.get("apikey") !== this.anonKey) {
      socket.end(
        'HTTP/1.1 401 Unauthorized\r\nContent-Type: application/json\r\n\r\n{"message":"Invalid API key"}',
      );
      return;
    }
    this.server.handleUpgrade(request, socket, head, (ws) => this.connect(ws));
  }

  close(): void {
    this.unsubscribe();
    for (const client of this.clients) client.socket.terminate();
    this.clients.clear();
    this.server.close();
  }

  private connect(socket: WebSocket): void {
    const client: Client = { socket, channels: new Map() };
    this.clients.add(client);
    socket.on("message", (data) => this.receive(client, data));
    socket.on("close", () => this.clients.delete(client));
  }

  private send(client: Client, message: Message): void {
    if (client.socket.readyState === client.socket.OPEN)
      client.socket.send(JSON.stringify(message));
  }

  private reply(
    client: Client,
    message: Message,
    status: "ok" | "error",
    response: Record<string, unknown>,
  ): void {
    this.send(client, {
      topic: message.topic,
      event: "phx_reply",
      payload: { status, response },
      ref: message.ref,
      join_ref: message.join_ref ?? null,
    });
  }

  private receive(client: Client, data: RawData): void {
    let message: Message;
    try {
      message = JSON.parse(String(data)) as Message;
    } catch {
      return;
    }
    if (message.topic === "phoenix" && message.event === "heartbeat") {
      this.reply(client, message, "ok", {});
      return;
    }
    switch (message.event) {
      case "phx_join":
        this.join(client, message);
        return;
      case "access_token":
        this.retoken(client, message);
        return;
      case "phx_leave":
        client.channels.delete(message.topic);
        this.reply(client, message, "ok", {});
        return;
      default:
        this.reply(client, message, "ok", {});
    }
  }

  private principal(token: string | null): Principal {
    return this.tokens.resolve(token);
  }

  private join(client: Client, message: Message): void {
    const payload = message.payload as {
      config?: {
        postgres_changes?: { event: string; schema: string; table: string; filter?: string }[];
      };
      access_token?: string;
    };
    const token = payload.access_token ?? null;
    try {
      const principal = this.principal(token);
      const bindings = (payload.config?.postgres_changes ?? []).map((wanted) => {
        checkTableRequest(principal, wanted.table, "GET", false);
        let condition: Condition | null = null;
        if (wanted.filter) {
          const match = /^([^=]+)=(.+)$/.exec(wanted.filter);
          if (!match) throw new ApiError(400, "PGRST100", `invalid filter ${wanted.filter}`);
          condition = parseTest(match[1] ?? "", match[2] ?? "");
        }
        return { ...wanted, id: this.nextBinding++, condition };
      });
      client.channels.set(message.topic, {
        topic: message.topic,
        joinRef: message.join_ref ?? message.ref,
        bindings,
        token,
      });
      this.reply(client, message, "ok", {
        postgres_changes: bindings.map(({ id, event, schema, table, filter }) => ({
          id,
          event,
          schema,
          table,
          ...(filter ? { filter } : {}),
        })),
      });
      this.send(client, {
        topic: message.topic,
        event: "system",
        payload: {
          status: "ok",
          message: "Subscribed to PostgreSQL",
          extension: "postgres_changes",
          channel: message.topic.replace(/^realtime:/, ""),
        },
        ref: null,
      });
    } catch (error) {
      const reason = error instanceof Error ? error.message : String(error);
      this.reply(client, message, "error", { reason });
    }
  }

  private retoken(client: Client, message: Message): void {
    const channel = client.channels.get(message.topic);
    if (!channel) return;
    const token = (message.payload.access_token as string | undefined) ?? null;
    try {
      this.principal(token);
      channel.token = token;
    } catch (error) {
      client.channels.delete(message.topic);
      const reason = error instanceof Error ? error.message : String(error);
      this.send(client, {
        topic: message.topic,
        event: "system",
        payload: { status: "error", message: reason, extension: "system" },
        ref: null,
      });
      this.send(client, {
        topic: message.topic,
        event: "phx_close",
        payload: {},
        ref: channel.joinRef,
      });
    }
  }

  private publish(change: Change): void {
    const table = this.db.tables.get(change.table);
    if (!table) return;
    const row = change.record ?? change.old;
    if (!row) return;
    const typeOf = (column: string) => table.columns[column]?.type ?? "text";
    for (const client of this.clients) {
      for (const channel of client.channels.values()) {
        const ids = channel.bindings
          .filter(
            (binding) =>
              binding.table === change.table &&
              (binding.event === "*" || binding.event.toUpperCase() === change.type) &&
              (binding.condition === null || evaluate(row, binding.condition, typeOf) === true),
          )
          .map((binding) => binding.id);
        if (ids.length === 0 || !this.mayRead(channel, change.table, row)) continue;
        this.send(client, {
          topic: channel.topic,
          event: "postgres_changes",
          payload: {
            ids,
            data: {
              schema: "public",
              table: change.table,
              commit_timestamp: new Date().toISOString(),
              type: change.type,
              columns: Object.entries(table.columns).map(([name, def]) => ({
                name,
                type: PG_TYPES[def.type],
              })),
              record: change.record,
              ...(change.old ? { old_record: change.old } : {}),
              errors: null,
            },
          },
          ref: null,
        });
      }
    }
  }

  private mayRead(channel: Channel, table: string, row: Record<string, unknown>): boolean {
    try {
      return accessFor(this.db, this.principal(channel.token)).visible(table, row);
    } catch {
      return false;
    }
  }
}
