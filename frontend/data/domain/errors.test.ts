import { describe, expect, it } from "vitest";
import { NO_CONNECTION_MESSAGE } from "../connection";
import { errorTextOr, GENERIC_ERROR_MESSAGE, getErrorMessage } from "./errors";

describe("the text shown for a failure", () => {
  it.each<[string, unknown, string]>([
    ["Chromium's failed fetch", new TypeError("Failed to fetch"), NO_CONNECTION_MESSAGE],
    [
      "WebKit's, as the backend client words it",
      { message: "TypeError: Load failed" },
      NO_CONNECTION_MESSAGE,
    ],
    [
      "Firefox's, wrapped in a service's own error",
      new Error("NetworkError when attempting to fetch resource."),
      NO_CONNECTION_MESSAGE,
    ],
    [
      "an Edge Function never reached",
      Object.assign(new Error("Failed to send a request to the Edge Function"), {
        name: "FunctionsFetchError",
      }),
      NO_CONNECTION_MESSAGE,
    ],
    [
      "the backend's refusal",
      { message: "duplicate key value", code: "23505" },
      "duplicate key value",
    ],
    ["a thrown Error", new Error("Stock insuficiente"), "Stock insuficiente"],
    ["a bridge failure", "disk full", "disk full"],
    ["anything else", 42, GENERIC_ERROR_MESSAGE],
  ])("%s", (_, failure, text) => {
    expect(getErrorMessage(failure)).toBe(text);
  });
});

describe("the text shown for a failure, or the screen's own", () => {
  it.each<[string, unknown, string]>([
    ["a failed fetch", new TypeError("Load failed"), NO_CONNECTION_MESSAGE],
    ["the backend's refusal", { message: "Turno cerrado" }, "Turno cerrado"],
    ["an Error without a message", new Error(""), "Error al cerrar el turno"],
    ["something without a message", 42, "Error al cerrar el turno"],
  ])("%s", (_, failure, text) => {
    expect(errorTextOr(failure, "Error al cerrar el turno")).toBe(text);
  });
});
