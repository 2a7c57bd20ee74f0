// Measurements taken inside the page, the same in Chromium and in the program's own window.
// Each is the source of an async function body: it gets its arguments as `args` and resolves
// with milliseconds. "Painted" is the first moment after the frame that shows the change: the
// DOM change is awaited, then one animation frame and a task after it.

const painted = `
  const afterPaint = () =>
    new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  // DOM changes are caught as they happen; a slow poll catches changes outside the DOM
  // (the address) that no mutation follows.
  const whenTrue = (test) =>
    new Promise((resolve) => {
      if (test()) return resolve();
      const done = () => {
        if (!test()) return;
        observer.disconnect();
        clearInterval(poll);
        resolve();
      };
      const observer = new MutationObserver(done);
      const poll = setInterval(done, 20);
      observer.observe(document.body, { childList: true, subtree: true, characterData: true });
    });
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
`;

/**
 * args: [codes, gapMs]. Types each code as a scanner would and times Enter → painted line;
 * each timing is [total, Enter → the lookup's request, the lookup on the wire].
 */
export const scanProbe = `${painted}
  const [codes, gapMs] = args;
  const lines = () => document.querySelectorAll('[data-testid="cart-line"]').length;
  const key = (key) =>
    document.body.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true }));
  const timings = [];
  for (const code of codes) {
    const before = lines();
    // The timing buffer is small and fills with the tiles' pictures.
    performance.clearResourceTimings();
    for (const character of code) { key(character); await sleep(gapMs); }
    const start = performance.now();
    key("Enter");
    // A code split by a stall between two keys (longer than the scanner threshold) never
    // makes a line; it is counted apart instead of timed.
    const added = await Promise.race([
      whenTrue(() => lines() > before).then(() => true),
      sleep(3000).then(() => false),
    ]);
    if (!added) {
      timings.push(null);
      document.activeElement?.dispatchEvent(
        new KeyboardEvent("keydown", { key: "Escape", bubbles: true }),
      );
      await sleep(350);
      continue;
    }
    await afterPaint();
    const total = performance.now() - start;
    const lookup = performance
      .getEntriesByType("resource")
      .filter((entry) => entry.name.includes("search_barcode") && entry.startTime >= start)
      .at(-1);
    timings.push([
      total,
      lookup ? lookup.startTime - start : 0,
      lookup ? lookup.responseEnd - lookup.startTime : 0,
    ]);
    await sleep(350);
  }
  return timings;
`;

/** args: [away, to]. Leaves for another screen, then times the menu link → first product row painted. */
export const openProbe = `${painted}
  const [away, to] = args;
  const link = (path) => document.querySelector('a[href="' + path + '"]');
  link(away).click();
  await whenTrue(() => location.pathname === away && !document.querySelector('[data-testid="product-scroll"]'));
  await sleep(200);
  const start = performance.now();
  link(to).click();
  await whenTrue(() => document.querySelector('[data-testid="product-scroll"] button'));
  await afterPaint();
  return performance.now() - start;
`;

/**
 * args: [rounds]. Empties the cart; each round puts the first product of the grid in it,
 * goes to the cash tender, times "Confirmar Cobro" → the success screen painted, and starts
 * a new order. Each timing is [total, click → the charge's request, the charge on the wire].
 */
export const checkoutProbe = `${painted}
  const [rounds] = args;
  const button = (label) =>
    [...document.querySelectorAll("button")].find(
      (candidate) => candidate.textContent.trim() === label && !candidate.disabled,
    );
  const press = async (label) => {
    await whenTrue(() => button(label));
    button(label).click();
  };
  const timings = [];
  window.dispatchEvent(new Event("pos-clear-cart"));
  for (let round = 0; round < rounds; round += 1) {
    await whenTrue(() => !document.querySelector('[data-testid="cart-line"]'));
    document.querySelector('[data-testid="product-scroll"] button').click();
    await whenTrue(() => document.querySelector('[data-testid="cart-line"]'));
    await press("Cobrar Orden");
    await whenTrue(() => button("Confirmar Cobro"));
    await sleep(200);
    performance.clearResourceTimings();
    const start = performance.now();
    button("Confirmar Cobro").click();
    await whenTrue(() => document.body.innerText.includes("¡Cobro Exitoso!"));
    await afterPaint();
    const total = performance.now() - start;
    const charge = performance
      .getEntriesByType("resource")
      .find((entry) => entry.name.includes("dispatch_pos_order"));
    timings.push([
      total,
      charge ? charge.startTime - start : 0,
      charge ? charge.responseEnd - charge.startTime : 0,
    ]);
    await sleep(300);
    await press("Nueva Orden");
    await sleep(200);
  }
  return timings;
`;

export function percentile(values: number[], fraction: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  const index = Math.min(sorted.length - 1, Math.ceil(fraction * sorted.length) - 1);
  return sorted[Math.max(0, index)] ?? Number.NaN;
}

export function summary(values: number[]): string {
  const format = (value: number) => value.toFixed(1);
  return `n=${String(values.length)} median=${format(percentile(values, 0.5))} ms p95=${format(
    percentile(values, 0.95),
  )} ms max=${format(Math.max(...values))} ms`;
}
