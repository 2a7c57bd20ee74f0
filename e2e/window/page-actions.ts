// What the real-window journeys do in the page as an operator would: wait for a text or a
// screen, press a button by its label, type a PIN on the pad.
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
  await driver.click(button);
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
