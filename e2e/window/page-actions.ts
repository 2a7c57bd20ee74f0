// What the real-window journeys do in the page as an operator would: wait for a text or a
// screen, press a button by its label, pair the terminal and sign in on the PIN pad.
import type { ElementReference, WebDriver } from "./webdriver";

export function waitForText(driver: WebDriver, text: string): Promise<unknown> {
  return driver.waitFor(`return document.body.innerText.includes(${JSON.stringify(text)})`);
}

// The enabled button whose whole text is `label`, or with `role` the element of that role.
export async function clickButton(driver: WebDriver, label: string, role?: string): Promise<void> {
  const button = await driver.execute<ElementReference | null>(
    `const selector = arguments[1] ? '[role="' + arguments[1] + '"]' : "button";
     return [...document.querySelectorAll(selector)].find(
       (button) => button.textContent.trim() === arguments[0] && !button.disabled) ?? null;`,
    label,
    role ?? null,
  );
  if (!button) throw new Error(`no enabled ${role ?? "button"} "${label}"`);
  await untilStill(driver, button);
  await driver.click(button);
}

// Waits until the element stands where it stood a frame ago. A click aims at the element's
// centre as it is when the click is computed, so a button inside a sheet or dialog that is
// still sliding in would be missed.
async function untilStill(driver: WebDriver, element: ElementReference): Promise<void> {
  await driver.executeAsync(
    `const [element, done] = arguments;
     const deadline = performance.now() + 2000;
     let last = element.getBoundingClientRect();
     const check = () => {
       const now = element.getBoundingClientRect();
       if ((now.x === last.x && now.y === last.y) || performance.now() > deadline) return done();
       last = now;
       requestAnimationFrame(check);
     };
     requestAnimationFrame(check);`,
    element,
  );
}

export async function typePin(driver: WebDriver, pin: string): Promise<void> {
  for (const digit of pin) await clickButton(driver, digit);
}

export async function waitForScreen(
  driver: WebDriver,
  paths: string[],
  heading: string,
): Promise<void> {
  await driver.waitFor(
    `return ${JSON.stringify(paths)}.includes(location.pathname) &&
       [...document.querySelectorAll("h1")].some((h1) => h1.textContent === ${JSON.stringify(heading)});`,
  );
}

export interface SignIn {
  /** The pairing code, typed first; absent when the terminal is paired already. */
  code?: string;
  /** The terminal's name, which the PIN pad shows once it is paired. */
  terminal: string;
  pin: string;
  /** Where the operator's role leads: the paths it may end on and that screen's heading. */
  paths: string[];
  heading: string;
}

// The demo's operators where they land (e2e/backend/seed.ts): the cashier of Caja 2, which
// needs no cash shift, on the sales screen; the administrator on the business summary.
export const CAJA_2_CASHIER: SignIn = {
  code: "654321",
  terminal: "Caja 2",
  pin: "5678",
  paths: ["/dashboard/pos"],
  heading: "Punto de Venta",
};
export const ADMIN = {
  pin: "1234",
  paths: ["/dashboard", "/dashboard/"],
  heading: "Resumen del Negocio",
} satisfies Partial<SignIn>;

/** Types a terminal's pairing code on the pairing screen and sends it. */
export async function pairTerminal(driver: WebDriver, code: string): Promise<void> {
  await waitForText(driver, "Vincular Caja");
  await driver.sendKeys(await driver.findElement("#pin"), code);
  await clickButton(driver, "Activar Dispositivo");
}

/**
 * Signs an operator in from the start screens and waits for the screen the role leads to, so
 * that a later click is not undone by that redirect.
 */
export async function signIn(
  driver: WebDriver,
  { code, terminal, pin, paths, heading }: SignIn,
): Promise<void> {
  if (code !== undefined) await pairTerminal(driver, code);
  await waitForText(driver, `Iniciar sesion en ${terminal}`);
  await typePin(driver, pin);
  await waitForScreen(driver, paths, heading);
}
