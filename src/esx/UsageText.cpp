#include "esx/UsageText.h"

#include <cstdio>

#include "common/text/Concat.h"

namespace Esx
{
namespace
{
constexpr int versionMajor = 6;
constexpr int versionMinor = 15;
constexpr int versionRevision = 11;
constexpr int versionBuild = 0;
constexpr char buildDate[] = "2022-11-01";

// Documentation addresses (RFC 5737) for the examples.
constexpr char exampleServer1[] = "192.0.2.10";
constexpr char exampleServer2[] = "192.0.2.20";
constexpr char examplePassword[] = "tulipgrove";
} // namespace

std::string versionText()
{
    char text[64];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d %s", versionMajor, versionMinor, versionRevision, versionBuild,
                  buildDate);
    return text;
}

std::vector<std::string> usageText()
{
    return {
        "",
        "KVR/SSD/Log Report Generator for VMware ESXi",
        "Version " + versionText(),
        "",
        "All parameters must be specified unless VI_SERVER, VI_USERNAME and VI_PASSWORD",
        "environment variables have been defined. Output is in compressed zip format.",
        "",
        "Usage:    dravesx --server=SERVER --user=USER --password=PASSWORD --file=<zipfile> [--ssd | --log]",
        "",
        "          --server=SERVER           Target ESXi server via IP address",
        "          --user=USER               Login username",
        "          --password=PASSWORD       Login password",
        "",
        "          --cacertsfile=CACERTSFILE CA certificate file",
        "          --thumbprint=THUMBPRINT   expected SHA-1 server certificate thumbprint",
        "",
        "          --file=<zipfile>          Filename of report file",
        "",
        "          [--ssd | --log]           Optionally generate a Vela SSD Wear Gauge report or ",
        "                                    return controller serial and basecode log info",
        "",
        "          If VI_SERVER, VI_USERNAME & VI_PASSWORD environment variables have ",
        "          been set... ",
        "",
        "             dravesx --file=<zipfile>",
        "",
        Common::Concat({"Examples: dravesx --server=", exampleServer1, " --user=root --password=", examplePassword,
                        " --file=myreport.zip "}),
        Common::Concat({"          dravesx --ssd --server=", exampleServer2, " --user=root --password=",
                        examplePassword, " --file=myssds.zip "}),
        "          dravesx --log --file=myKVRreport.zip",
        "          dravesx --file=mySSDreport.zip --ssd",
    };
}
} // namespace Esx
