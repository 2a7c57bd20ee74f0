// A small W3C WebDriver client over fetch: just the commands our journeys use.
import { CONDITION_LIMIT_MS } from "../limits";

export interface WindowRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface ElementReference {
  "element-6066-11e4-a52e-4f735466cecf": string;
}

export class WebDriverError extends Error {
  constructor(
    readonly status: number,
    readonly error: string,
    message: string,
  ) {
    super(`${error}: ${message}`);
  }
}

export class WebDriver {
  private constructor(
    private readonly baseUrl: string,
    readonly sessionId: string,
  ) {}

  static async newSession(baseUrl: string, capabilities: object = {}): Promise<WebDriver> {
    const value = await request<{ sessionId: string }>(baseUrl, "POST", "/session", {
      capabilities: { alwaysMatch: capabilities },
    });
    return new WebDriver(baseUrl, value.sessionId);
  }

  title(): Promise<string> {
    return this.command("GET", "/title");
  }

  url(): Promise<string> {
    return this.command("GET", "/url");
  }

  async navigate(url: string): Promise<void> {
    await this.command("POST", "/url", { url });
  }

  windowRect(): Promise<WindowRect> {
    return this.command("GET", "/window/rect");
  }

  /** Runs a function body in the page; `arguments` holds args. */
  execute<T>(script: string, ...args: unknown[]): Promise<T> {
    return this.command("POST", "/execute/sync", { script, args });
  }

  /** Runs a function body whose last argument is the callback that ends it. */
  executeAsync<T>(script: string, ...args: unknown[]): Promise<T> {
    return this.command("POST", "/execute/async", { script, args });
  }

  findElement(css: string): Promise<ElementReference> {
    return this.command("POST", "/element", { using: "css selector", value: css });
  }

  async click(element: ElementReference): Promise<void> {
    await this.command("POST", `/element/${elementId(element)}/click`, {});
  }

  async sendKeys(element: ElementReference, text: string): Promise<void> {
    await this.command("POST", `/element/${elementId(element)}/value`, { text });
  }

  /** The window's content as a PNG, base64-encoded. */
  screenshot(): Promise<string> {
    return this.command("GET", "/screenshot");
  }

  async closeWindow(): Promise<void> {
    await this.command("DELETE", "/window");
  }

  async deleteSession(): Promise<void> {
    await request(this.baseUrl, "DELETE", `/session/${this.sessionId}`);
  }

  /** Polls a page expression until it is truthy. */
  async waitFor<T>(script: string, timeoutMs = CONDITION_LIMIT_MS): Promise<T> {
    const deadline = Date.now() + timeoutMs;
    let last: unknown;
    for (;;) {
      try {
        last = await this.execute<T>(script);
        if (last) return last as T;
      } catch (error) {
        last = error;
      }
      if (Date.now() > deadline)
        throw new Error(`timed out waiting for ${script}: ${String(last)}`);
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }

  private command<T>(method: string, path: string, body?: unknown): Promise<T> {
    return request<T>(this.baseUrl, method, `/session/${this.sessionId}${path}`, body);
  }
}

function elementId(element: ElementReference): string {
  return element["element-6066-11e4-a52e-4f735466cecf"];
}

async function request<T>(
  baseUrl: string,
  method: string,
  path: string,
  body?: unknown,
): Promise<T> {
  const response = await fetch(baseUrl + path, {
    method,
    headers: { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const payload = (await response.json()) as { value: T & { error?: string; message?: string } };
  if (!response.ok) {
    throw new WebDriverError(
      response.status,
      payload.value.error ?? "unknown error",
      payload.value.message ?? "",
    );
  }
  return payload.value;
}
