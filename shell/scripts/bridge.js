// The bridge object of the window's top frame, injected before any page script runs. The
// shell appends the call that passes this function its configuration ({ key, label, origin })
// as one JSON string literal. The key never leaves this closure except inside command
// messages: the shell answers commands only when it comes back, so a frame that did not get
// this script cannot use them.
(function (configText) {
  "use strict";
  var config = JSON.parse(configText);
  // The shell injects this into the app's own pages only; checked here as well, before any
  // page script can run, so no other page ever holds the key.
  if (location.protocol + "//" + location.host !== config.origin) return;
  var key = config.key;
  var handler =
    window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.qvBridge;
  if (!handler || window.__SHELL_INTERNALS__) return;
  // Held now, so page scripts that replace it later never see a message.
  var post = handler.postMessage.bind(handler);
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var callbacks = new Map();
  var nextCallbackId = 1;

  function errorText(failure) {
    if (failure && typeof failure === "object" && typeof failure.message === "string")
      return failure.message;
    return String(failure);
  }

  function invoke(command, args, options) {
    return new Promise(function (resolve, reject) {
      var message;
      try {
        // Without a prototype, no hook a page script puts on Object.prototype (a toJSON, a
        // getter) ever sees the object that holds the key; the page's own values are all
        // such a hook can reach.
        message = stringify({
          __proto__: null,
          key: key,
          cmd: command,
          args: args === undefined ? {} : args,
          options: options,
        });
      } catch (failure) {
        reject(errorText(failure));
        return;
      }
      post(message).then(
        function (replyText) {
          var envelope;
          try {
            envelope = parse(replyText);
          } catch (failure) {
            reject("Malformed bridge reply");
            return;
          }
          if (envelope.ok) resolve(envelope.value);
          else reject(String(envelope.error));
        },
        function (failure) {
          reject(errorText(failure));
        },
      );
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
