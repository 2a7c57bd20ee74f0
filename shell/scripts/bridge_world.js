// The bridge's own half, in a script world of its own in the app's top frame: page scripts,
// which run in the page's world, can neither see this closure nor reach the message handler
// (it exists in this world alone). It takes calls from the page's bridge object (bridge.js)
// as window messages, sends them to the shell with the key, and posts the replies back. A
// window message names the frame that sent it, so calls from any other frame are ignored.
// The shell appends the call that passes this function its configuration ({ key, label,
// origin }) as one JSON string literal.
(function (configText) {
  "use strict";
  var config = JSON.parse(configText);
  // The shell injects this into the app's own pages only; checked here as well.
  if (location.protocol + "//" + location.host !== config.origin) return;
  var handler =
    window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.qvBridge;
  if (!handler) return;
  var post = handler.postMessage.bind(handler);
  var key = config.key;

  function errorText(failure) {
    if (failure && typeof failure === "object" && typeof failure.message === "string")
      return failure.message;
    return String(failure);
  }

  function answer(id, reply) {
    reply.qvBridgeReply = id;
    window.postMessage(reply, "*");
  }

  window.addEventListener("message", function (event) {
    var call = event.data;
    // Only the top frame's own page: a frame's message names the frame as its source.
    if (event.source !== window || !call || typeof call.qvBridgeCall !== "number") return;
    if (typeof call.cmd !== "string" || typeof call.args !== "string") return;
    var message;
    try {
      // Read in this world, whose objects no page script can hook, and written out again, so
      // the message is one JSON object whatever text the page sent.
      message = JSON.stringify({
        key: key,
        cmd: call.cmd,
        args: JSON.parse(call.args),
        options: typeof call.options === "string" ? JSON.parse(call.options) : undefined,
      });
    } catch (failure) {
      answer(call.qvBridgeCall, { error: errorText(failure) });
      return;
    }
    post(message).then(
      function (replyText) {
        answer(call.qvBridgeCall, { replyText: String(replyText) });
      },
      function (failure) {
        answer(call.qvBridgeCall, { error: errorText(failure) });
      },
    );
  });
});
