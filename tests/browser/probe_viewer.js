// Clicks every link of the report fragment and tells where its target
// landed relative to the top of the report container.
window.addEventListener("load", function () {
    var lines = [];
    var container = document.getElementById("KVR_CONTAINER_AREA");
    lines.push("container " + (container.clientHeight > 100 && container.clientWidth > 100 ? "fills the window"
                                                                                         : "is not sized"));
    var spacer = document.createElement("div");
    spacer.style.height = container.clientHeight + "px";
    container.appendChild(spacer);

    var calls = [];
    var toDevice = window.ScrollToKVRReportDevice, toSection = window.ScrollToKVRReportDeviceSection;
    window.ScrollToKVRReportDevice = function (id) { calls.push(["device", id]); return toDevice(id); };
    window.ScrollToKVRReportDeviceSection = function (id, section) {
        calls.push(["section", id, section]);
        return toSection(id, section);
    };
    var sectionRow = function (id, section) {
        var rows = document.getElementById(id).getElementsByTagName("TR");
        for (var i = 0; i < rows.length; i++) {
            if (rows[i].className == "captionRow" && rows[i].id == section)
                return rows[i];
        }
        return null;
    };

    var links = container.querySelectorAll("a[onclick]");
    var seen = {};
    for (var i = 0; i < links.length; i++) {
        container.scrollTop = 37;
        calls = [];
        links[i].click();
        var onclick = links[i].getAttribute("onclick");
        if (onclick == "ScrollToKVRReportTop();") {
            seen["top link: " + (container.scrollTop == 0 ? "at top" : "scrollTop " + container.scrollTop)] = 1;
            continue;
        }
        if (calls.length != 1) {
            seen["link " + onclick + " made " + calls.length + " calls"] = 1;
            continue;
        }
        var call = calls[0];
        var name = call[0] + " " + call.slice(1).join(" / ");
        var target = call[0] == "device" ? document.getElementById(call[1]) : sectionRow(call[1], call[2]);
        if (!target) {
            seen[name + ": no target"] = 1;
            continue;
        }
        var delta = target.getBoundingClientRect().top - container.getBoundingClientRect().top - container.clientTop;
        seen[name + ": " + (Math.abs(delta) <= 1 ? "at top" : "off by " + delta)] = 1;
    }
    lines = lines.concat(Object.keys(seen).sort());
    lines.push("elements from texts: " + container.querySelectorAll("i, script:not([language])").length);
    var caption = document.getElementById("AC:1,PD:2'q\"").getElementsByTagName("caption")[0];
    lines.push("hostile caption: " + caption.textContent.split("\u2192").pop().replace(/\u00a0/g, ""));
    // Caption rows, captions and data rows are set in one size.
    var size = function (selector) {
        return window.getComputedStyle(container.querySelector(selector)).fontSize;
    };
    var sizes = {};
    ["tr.captionRow th", "table.dataTable caption", "table.dataTable td"].forEach(function (selector) {
        sizes[size(selector)] = (sizes[size(selector)] || []).concat([selector]);
    });
    lines.push("font sizes: " + Object.keys(sizes).map(function (s) { return sizes[s].join(", ") + " " + s; })
                                      .join("; "));
    probeReport(lines);
});
