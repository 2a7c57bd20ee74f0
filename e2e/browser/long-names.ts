// Items whose names no screen may let move a control, and the measure the journeys take of where
// a control is drawn. The items join the demo catalog of the journey's backend: sold in the
// demo shop, in the category "Almacén", with stock in the home branch.
import type { Locator, Page } from "playwright-core";
import { expect } from "vitest";
import type { Backend } from "../backend/server";

/** A name of ordinary words, 108 characters long. */
export const LONG_NAME =
  "Galletitas Dulces Rellenas Sabor Vainilla y Chocolate Paquete Familiar Económico de Seiscientos Gramos x3 XL";
/** One word of 90 letters: nowhere to wrap it. */
export const LONG_WORD = "ChocolateBlanco".repeat(6);
/** Ten thousand characters, scanned by this code. */
export const HUGE_NAME = "Nombre larguísimo ".repeat(556).slice(0, 10_000);
export const HUGE_NAME_BARCODE = "7790000012345";

/** Each of them at $1.234. */
export const LONG_NAMED_PRICE_CENTS = 123_400;

export function addLongNamedItems(backend: Backend): void {
  for (const name of [LONG_NAME, LONG_WORD, HUGE_NAME]) {
    const item = backend.db.insert("Item", {
      business_id: 1,
      kind_id: 1,
      category_id: 2,
      name,
      barcode: name === HUGE_NAME ? HUGE_NAME_BARCODE : null,
      price: LONG_NAMED_PRICE_CENTS,
      cost_price: 0,
      created_at: new Date().toISOString(),
    });
    for (const shopId of [1, 3])
      backend.db.insert("ShopItem", { item_id: item.id, shop_id: shopId });
    backend.db.insert("BranchItem", { branch_id: 1, item_id: item.id, current_stock: 50 });
  }
}

interface Box {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

function boxOf(locator: Locator): Promise<Box> {
  return locator.evaluate((element) => {
    const { left, right, top, bottom } = element.getBoundingClientRect();
    return { left, right, top, bottom };
  });
}

/** The box of the page's viewport. */
export function viewportOf(page: Page): Box {
  const size = page.viewportSize();
  if (!size) throw new Error("the page has no viewport");
  return { left: 0, right: size.width, top: 0, bottom: size.height };
}

/**
 * Expects each control to be drawn wholly within `within` (an element, or a box), give or take
 * the half pixel a box's edge is rounded by.
 */
export async function expectInside(controls: Locator[], within: Locator | Box): Promise<void> {
  const outer = "evaluate" in within ? await boxOf(within) : within;
  for (const control of controls) {
    const inner = await boxOf(control);
    const where = `${await control.evaluate((element) => element.outerHTML.slice(0, 120))} at ${JSON.stringify(inner)}, outside ${JSON.stringify(outer)}`;
    expect(inner.left, where).toBeGreaterThanOrEqual(outer.left - 0.5);
    expect(inner.right, where).toBeLessThanOrEqual(outer.right + 0.5);
    expect(inner.top, where).toBeGreaterThanOrEqual(outer.top - 0.5);
    expect(inner.bottom, where).toBeLessThanOrEqual(outer.bottom + 0.5);
  }
}

/** Expects the text of each control (a button's label) to be drawn wholly within the control. */
export async function expectTextInside(controls: Locator[]): Promise<void> {
  for (const control of controls) {
    const { text, box } = await control.evaluate((element) => {
      const edges = (rect: DOMRect) => ({
        left: rect.left,
        right: rect.right,
        top: rect.top,
        bottom: rect.bottom,
      });
      const range = document.createRange();
      range.selectNodeContents(element);
      return {
        text: edges(range.getBoundingClientRect()),
        box: edges(element.getBoundingClientRect()),
      };
    });
    const where = `the text of ${await control.evaluate((element) => element.outerHTML.slice(0, 120))} at ${JSON.stringify(text)}, outside ${JSON.stringify(box)}`;
    expect(text.left, where).toBeGreaterThanOrEqual(box.left - 0.5);
    expect(text.right, where).toBeLessThanOrEqual(box.right + 0.5);
  }
}

/** The element's areas that scroll sideways: none when nothing in it is wider than its room. */
export function sidewaysScrollers(within: Locator): Promise<string[]> {
  return within.evaluate((root) =>
    [root, ...root.querySelectorAll("*")]
      .filter((element) => {
        const overflow = getComputedStyle(element).overflowX;
        return (
          (overflow === "auto" || overflow === "scroll") &&
          element.scrollWidth > element.clientWidth
        );
      })
      .map((element) => element.outerHTML.slice(0, 120)),
  );
}

/** Expects each control, scrolled into view in turn, to be drawn wholly within the viewport. */
export async function expectControlsInView(page: Page, controls: Locator[]): Promise<void> {
  for (const control of controls) {
    await control.scrollIntoViewIfNeeded();
    await expectInside([control], viewportOf(page));
  }
}

/**
 * Expects the controls of each table row that shows one of `names` (by its hint) to be drawn
 * within the viewport, at 1280 px and at the window's 800 × 600.
 */
export async function expectRowControlsInView(
  page: Page,
  names: string[],
  controlsOf: (row: Locator) => Locator[],
): Promise<void> {
  const rows = names.map((name) =>
    page.getByRole("row").filter({ has: page.getByTitle(name, { exact: true }) }),
  );
  for (const size of [
    { width: 1280, height: 800 },
    { width: 800, height: 600 },
  ]) {
    await page.setViewportSize(size);
    for (const row of rows) {
      await row.scrollIntoViewIfNeeded();
      await expectInside(controlsOf(row), viewportOf(page));
    }
  }
}
