// Clicks every device link of a whole report and tells whether its device
// landed at the top of the report container.
window.addEventListener("load", function () {
    var container = document.getElementById("KVR_CONTAINER_AREA");
    if (!container) {
        probeReport(["no report container"]);
        return;
    }
    var spacer = document.createElement("div");
    spacer.style.height = container.clientHeight + "px";
    container.appendChild(spacer);
    var called = [];
    var toDevice = window.ScrollToKVRReportDevice;
    window.ScrollToKVRReportDevice = function (id) { called.push(id); return toDevice(id); };
    var links = container.querySelectorAll("a[onclick]");
    var lines = [], devices = 0;
    for (var i = 0; i < links.length; i++) {
        called = [];
        container.scrollTop = 37;
        links[i].click();
        if (called.length != 1)
            continue;
        ++devices;
        var target = document.getElementById(called[0]);
        if (!target) {
            lines.push("device " + called[0] + ": no target");
            continue;
        }
        var delta = target.getBoundingClientRect().top - container.getBoundingClientRect().top - container.clientTop;
        if (Math.abs(delta) > 1)
            lines.push("device " + called[0] + ": off by " + delta);
    }
    lines.push("device links clicked: " + devices);
    probeReport(lines);
});
