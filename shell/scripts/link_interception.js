// Opens web, mail and telephone links that ask for a new tab (target "_blank", or a click
// with Ctrl or Shift) in the system's own handler instead of inside the point of sale.
(function () {
  "use strict";
  var schemes = ["http:", "https:", "mailto:", "tel:"];

  function findLink(event) {
    var path = typeof event.composedPath === "function" ? event.composedPath() : [];
    for (var i = 0; i < path.length; i++) {
      var node = path[i];
      if (node && node.nodeName && node.nodeName.toUpperCase() === "A") return node;
    }
    return null;
  }

  document.addEventListener("click", function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    var link = findLink(event);
    if (!link || !link.href) return;
    if (!(link.target === "_blank" || event.ctrlKey || event.shiftKey)) return;
    var url;
    try {
      url = new URL(link.href);
    } catch (error) {
      return;
    }
    if (schemes.indexOf(url.protocol) === -1) return;
    var shell = window.__SHELL_INTERNALS__;
    if (!shell) return;
    event.preventDefault();
    shell.invoke("plugin:opener|open_url", { url: url.href }).catch(function (failure) {
      console.error("Could not open the link outside the program:", failure);
    });
  });
})();
