// Reports only the errors the page met while loading.
window.addEventListener("load", function () { probeReport(["loaded"]); });
