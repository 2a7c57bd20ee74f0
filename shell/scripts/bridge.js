// The bridge object of the app's top frame, injected into the page's world before any page
// script runs. It holds no key and no way to the shell of its own: calls go as window messages
// to the bridge's own script world (bridge_world.js), which adds the key and sends them on. The
// shell appends the call that passes this function its configuration ({ label, origin }) as one
// JSON string literal.
(function (configText) {
  "use strict";
  var config = JSON.parse(configText);
  if (location.protocol + "//" + location.host !== config.origin) return;
  if (window.__SHELL_INTERNALS__) return;
  // Held now, so page scripts that replace them later change nothing here.
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var postMessage = window.postMessage.bind(window);
  var callbacks = new Map();
  var pending = new Map();
  var nextCallbackId = 1;
  var nextCallId = 1;

  function errorText(failure) {
    if (failure && typeof failure === "object" && typeof failure.message === "string")
      return failure.message;
    return String(failure);
  }

  // Replies come back from the bridge's world as messages of this same window.
  window.addEventListener("message", function (event) {
    var reply = event.data;
    if (event.source !== window || !reply || typeof reply.qvBridgeReply !== "number") return;
    var call = pending.get(reply.qvBridgeReply);
    if (!call) return;
    pending.delete(reply.qvBridgeReply);
    if (typeof reply.error === "string") {
      call.reject(reply.error);
      return;
    }
    var envelope;
    try {
      envelope = parse(reply.replyText);
    } catch (failure) {
      call.reject("Malformed bridge reply");
      return;
    }
    if (envelope.ok) call.resolve(envelope.value);
    else call.reject(String(envelope.error));
  });

  function invoke(command, args, options) {
    return new Promise(function (resolve, reject) {
      var call = { qvBridgeCall: nextCallId++, cmd: String(command) };
      try {
        call.args = stringify(args === undefined ? {} : args);
        if (options !== undefined) call.options = stringify(options);
      } catch (failure) {
        reject(errorText(failure));
        return;
      }
      pending.set(call.qvBridgeCall, { resolve: resolve, reject: reject });
      postMessage(call, "*");
    });
  }

  function transformCallback(callback, once) {
    var id = nextCallbackId++;
    callbacks.set(id, { callback: callback, once: once === true });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  // The shell's only way into the page: one JSON text { id, message } per call.
  function deliver(payloadText) {
    var payload = parse(payloadText);
    var entry = callbacks.get(payload.id);
    if (!entry) return;
    if (entry.once) callbacks.delete(payload.id);
    entry.callback(payload.message);
  }

  var internals = Object.freeze({
    invoke: invoke,
    transformCallback: transformCallback,
    unregisterCallback: unregisterCallback,
    deliver: deliver,
    metadata: Object.freeze({ currentWindow: Object.freeze({ label: config.label }) }),
  });
  Object.defineProperty(window, "__SHELL_INTERNALS__", {
    value: internals,
    writable: false,
    configurable: false,
    enumerable: false,
  });
});
