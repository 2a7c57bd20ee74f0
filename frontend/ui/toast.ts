// Screens raise toasts here, with sonner's calls: `toast.success(text)`, `toast.error(text)`,
// ..., and an `id` in the options to replace an earlier toast (the image upload's loading
// toast). Sonner itself (the toast host and the state behind these calls) is fetched after the
// first paint, so the start-up script does not carry it; a toast raised before it arrives is
// shown once it has, and toasts keep the order they were raised in.
import { createElement } from "react";
import type { ExternalToast, toast as sonnerToast } from "sonner";

type Sonner = typeof sonnerToast;
type Message = Parameters<Sonner["success"]>[0];

let sonner: Promise<Sonner> | undefined;

function withSonner(call: (toast: Sonner) => unknown): void {
  sonner ??= import("sonner").then((module) => module.toast);
  void sonner.then(call);
}

// A text may carry a product's name, of any length: the toast shows four lines of it at most,
// long words broken, and the whole text is its hint.
function clamped(message: Message): Message {
  if (typeof message !== "string") return message;
  return createElement("span", { className: "line-clamp-4 break-words", title: message }, message);
}

export const toast = Object.assign(
  (message: Message, options?: ExternalToast) =>
    withSonner((show) => show(clamped(message), options)),
  {
    success: (message: Message, options?: ExternalToast) =>
      withSonner((show) => show.success(clamped(message), options)),
    info: (message: Message, options?: ExternalToast) =>
      withSonner((show) => show.info(clamped(message), options)),
    warning: (message: Message, options?: ExternalToast) =>
      withSonner((show) => show.warning(clamped(message), options)),
    error: (message: Message, options?: ExternalToast) =>
      withSonner((show) => show.error(clamped(message), options)),
    loading: (message: Message, options?: ExternalToast) =>
      withSonner((show) => show.loading(clamped(message), options)),
    dismiss: (id?: number | string) => withSonner((show) => show.dismiss(id)),
  },
);
