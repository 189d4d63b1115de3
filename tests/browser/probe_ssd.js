// Drives the SSD wear-gauge page through its choices and selections and
// lists what it shows.
window.addEventListener("load", function () {
    var lines = [];
    var GE = function (id) { return document.getElementById(id); };
    var text = function (element) { return element.textContent.replace(/\u00a0/g, " ").replace(/\s+/g, " ").trim(); };
    var hex = function (color) {
        var m = /rgb\((\d+), (\d+), (\d+)\)/.exec(color);
        if (!m)
            return color;
        return "#" + [1, 2, 3].map(function (i) { return ("0" + parseInt(m[i], 10).toString(16)).slice(-2); })
                               .join("").toUpperCase();
    };
    var tree = function () {
        var entries = [];
        var rows = GE("DIV_TREE_ID").children;
        for (var i = 0; i < rows.length; i++) {
            if (rows[i].style.display == "none")
                continue;
            var group = rows[i].className == "SSDTreeGroup";
            entries.push(group ? "[" + text(rows[i].querySelector("[id^=groupSSDTree]")) + "]"
                               : text(rows[i].querySelector("[id^=labelSSDTree]")));
        }
        return entries.join(" | ");
    };
    var choose = function (id, value) {
        var select = GE(id);
        select.value = value;
        select.dispatchEvent(new Event("change"));
    };
    var info = function () {
        var out = [];
        var area = GE("DIAGNOSTICS_SSD_INFO_TABLE");
        var header = area.querySelector(".SSDInfoHeaderViewer");
        if (header) {
            var parts = header.querySelectorAll(".SSDDivBarLeft");
            out.push("header: " + text(header) + (parts.length ? " [large bar " + hex(parts[0].style.backgroundColor) +
                                                                  " " + parts[0].style.width + "]" : ""));
        }
        var rows = area.querySelectorAll("tr");
        for (var i = 0; i < rows.length; i++) {
            var cells = rows[i].children;
            if (cells[0].className == "moreInfoHeader")
                out.push("## " + text(cells[0]));
            else if (cells.length == 2)
                out.push(text(cells[0]) + " = " + text(cells[1]));
            else
                out.push(text(cells[0]));
        }
        return out;
    };

    lines.push("banner: " + text(GE("banner")));
    lines.push("overall: " + text(GE("DIV_STATUS_ID")) + " [" +
               hex(GE("DIV_STATUS_ID").querySelector(".SSDStatusIcon").style.backgroundColor) + "]");
    lines.push("view: " + text(GE("DIV_VIEW_ID")));
    lines.push("tree Controller Wear All: " + tree());
    var choices = [["Status", "Wear", "All"], ["Status", "Wear", "Hide OK"], ["Controller", "Wear", "Hide OK"],
                   ["Controller", "Wear", "VelaSSD"], ["Controller", "Days Left", "All"],
                   ["Controller", "Drive Type", "All"], ["Status", "Drive Type", "All"]];
    for (var c = 0; c < choices.length; c++) {
        choose("SSD_GROUP_BY", choices[c][0]);
        choose("SSD_SORT_BY", choices[c][1]);
        choose("SSD_FILTER_BY", choices[c][2]);
        lines.push("tree " + choices[c].join(" ") + ": " + tree());
    }
    choose("SSD_GROUP_BY", "Controller");
    choose("SSD_SORT_BY", "Wear");
    choose("SSD_FILTER_BY", "All");
    GE("SSD_COLLAPSE_ALL_NODES").click();
    lines.push("collapsed: " + tree());
    GE("SSD_EXPAND_ALL_NODES").click();
    GE("groupSSDTree0").click();
    lines.push("first group toggled: " + tree());
    GE("groupSSDTree0").click();

    lines = lines.concat(info().map(function (l) { return "summary " + l; }));

    var elements = GE("DIV_TREE_ID").querySelectorAll(".SSDTreeElement");
    for (var e = 0; e < elements.length; e++) {
        var label = elements[e].querySelector("[id^=labelSSDTree]");
        var bar = elements[e].querySelectorAll("[id^=imageSSDTree] div");
        lines.push("bar " + text(label) + ": " + Array.prototype.map.call(bar, function (part) {
            return hex(part.style.backgroundColor || "") + " " + part.style.width;
        }).join(", "));
        elements[e].click();
        var selectedLabel = GE(label.id);
        lines.push("selected " + text(selectedLabel) + " " + selectedLabel.className);
        lines = lines.concat(info().map(function (l) { return "details " + text(label) + ": " + l; }));
    }
    GE("DIV_TREE_ID").focus();
    lines.push("focused: " + GE("DIV_TREE_ID").querySelector(".SSDLabelSelected, .SSDLabelBlurred").className);
    GE("VIEW_SSD_SUMMARY_ID").click();
    lines.push("after summary: " + GE("DIV_TREE_ID").querySelectorAll(".SSDLabelSelected, .SSDLabelBlurred").length +
               " selected, " + text(GE("DIAGNOSTICS_SSD_INFO_TABLE")).substring(0, 26));
    var layout = function (id) {
        var r = GE(id).getBoundingClientRect();
        return id + " " + Math.round(r.left) + "," + Math.round(r.top) + " " + Math.round(r.width) + "x" +
               Math.round(r.height);
    };
    lines.push("layout: " + ["DIV_TREE_ID", "SSD_SPLITTER_BAR", "DIV_INFO_ID"].map(layout).join("; "));
    probeReport(lines);
});
