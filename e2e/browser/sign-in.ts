// The operator's way in on the start screens, as the browser journeys take it: the pairing
// code of a demo terminal, then a PIN on the pad.
import type { Page } from "playwright-core";

export async function pairTerminal(page: Page, code: string): Promise<void> {
  await page.getByPlaceholder("--- ---").fill(code);
  await page.getByRole("button", { name: "Activar Dispositivo" }).click();
}

export async function typePin(page: Page, pin: string): Promise<void> {
  for (const digit of pin) await page.getByRole("button", { name: digit, exact: true }).click();
}

export interface SignIn {
  /** The terminal's pairing code; absent when the terminal is paired already. */
  code?: string;
  pin: string;
  /** The heading of the screen the operator's role lands on. */
  heading: string;
}

/** Signs an operator in from the start page and waits for the screen the role leads to. */
export async function signIn(page: Page, { code, pin, heading }: SignIn): Promise<void> {
  if (code !== undefined) await pairTerminal(page, code);
  await typePin(page, pin);
  await page.getByRole("heading", { name: heading }).waitFor();
}

/** Signs the operator in on a terminal that sells only in a shift and opens one with $5.000. */
export async function signInAndOpenShift(page: Page, { code, pin }: Omit<SignIn, "heading">) {
  await signIn(page, { code, pin, heading: "Apertura de Caja" });
  await page.locator("#opening-1").fill("5000");
  await page.getByRole("button", { name: "Confirmar y Abrir Caja" }).click();
  await page.getByRole("heading", { name: "Punto de Venta" }).waitFor();
}
