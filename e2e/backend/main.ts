import { STAND_IN_PORT } from "./port";
import { startBackend } from "./server";

/**
 * Starts the demo backend on 127.0.0.1: `npx tsx e2e/backend/main.ts [port]` (or the
 * environment variable QV_BACKEND_PORT); prints what a terminal needs to connect and sign in.
 */
async function main(): Promise<void> {
  const port = Number(process.argv[2] ?? process.env.QV_BACKEND_PORT ?? STAND_IN_PORT);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`Puerto inválido: ${process.argv[2] ?? process.env.QV_BACKEND_PORT}`);
    process.exitCode = 2;
    return;
  }
  const backend = await startBackend({ port });
  const lines = [
    `Backend de prueba escuchando en ${backend.url}`,
    `Clave anónima: ${backend.anonKey}`,
    ...backend.demo.terminals.map(
      (terminal) => `Código de vinculación de ${terminal.name}: ${terminal.pairingCode}`,
    ),
    ...backend.demo.operators.map(
      (operator) => `PIN de ${operator.name} (${operator.role}): ${operator.pin}`,
    ),
  ];
  console.log(lines.join("\n"));
  const stop = () => {
    backend.close().finally(() => process.exit(0));
  };
  process.on("SIGINT", stop);
  process.on("SIGTERM", stop);
}

void main();
