// Loaded first: records every script error, console error, failed load and
// alert of the page for the probe's results.
window.__probeErrors = [];
(function () {
    var original = console.error;
    console.error = function () {
        window.__probeErrors.push("console: " + Array.prototype.join.call(arguments, " "));
        return original.apply(console, arguments);
    };
    window.alert = function (text) { window.__probeErrors.push("alert: " + text); };
    window.addEventListener("error", function (event) {
        var target = event.target;
        if (target && target !== window && (target.src || target.href))
            window.__probeErrors.push("load failed: " + (target.src || target.href));
        else
            window.__probeErrors.push("script: " + event.message + " at " + event.filename + ":" + event.lineno);
    }, true);
})();

// Writes the probe's lines into the page for --dump-dom.
function probeReport(lines)
{
    var all = window.__probeErrors.map(function (e) { return "ERROR " + e; }).concat(lines);
    var pre = document.createElement("pre");
    pre.id = "probe-results";
    pre.textContent = all.join("\n");
    document.body.appendChild(pre);
}
