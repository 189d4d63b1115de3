#include "esx/ReportRequest.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <set>

namespace ReportRequestTest {

using Esx::classifyArguments;

namespace
{
struct ClassificationCase
{
    char const* name;
    std::vector<std::string> args;
    std::set<std::string> defined; // environment variables that are set
    std::vector<std::string> passThrough;
    int count;
    bool ssd;
    bool log;
    std::string fileName;
    std::vector<std::string> asked; // variables looked up, in order
    std::optional<std::string> password = {};
};

std::vector<std::string> const allThree = {"VI_SERVER", "VI_USERNAME", "VI_PASSWORD"};
std::set<std::string> const allDefined = {"VI_SERVER", "VI_USERNAME", "VI_PASSWORD"};

ClassificationCase const classificationCases[] = {
    {"no arguments, no variables", {}, {}, {}, 0, false, false, "", {"VI_SERVER"}},
    {"file only, all variables", {"--file=report.zip"}, allDefined, {}, 1, false, false, "report.zip", allThree},
    {"file only, password variable missing", {"--file=report.zip"}, {"VI_SERVER", "VI_USERNAME"}, {}, 0, false,
     false, "report.zip", allThree},
    {"connection options pass through in order",
     {"--server=h", "--user=root", "--password=pw", "--file=r.zip", "--thumbprint=AB"}, {},
     {"--server=h", "--user=root", "--thumbprint=AB"}, 4, false, false, "r.zip", {}, "pw"},
    {"pass-through arguments: variables not looked up", {"--server=h", "--file=r.zip"}, allDefined, {"--server=h"},
     1, false, false, "r.zip", {}},
    {"ssd", {"--server=h", "--ssd", "--file=r.zip"}, {}, {"--server=h"}, 1, true, false, "r.zip", {}},
    {"log", {"--log", "--server=h", "--file=r.zip"}, {}, {"--server=h"}, 1, false, true, "r.zip", {}},
    {"ssd together with log", {"--server=h", "--ssd", "--log", "--file=r.zip"}, {}, {"--server=h"}, 0, true, true,
     "r.zip", {}},
    {"--file then its name", {"--server=h", "--file", "report.zip"}, {}, {"--server=h"}, 1, false, false,
     "report.zip", {}},
    {"--file as the last argument", {"--server=h", "--file"}, {}, {"--server=h"}, 1, false, false, "", {}},
    {"--file consumes an argument that looks like an option", {"--file", "--server=h"}, {}, {}, 0, false, false, "",
     {"VI_SERVER"}},
    {"a later file argument wins", {"--server=h", "--file=a.zip", "--file", "b.zip"}, {}, {"--server=h"}, 1, false,
     false, "b.zip", {}},
    {"name exactly .zip", {"--server=h", "--file=.zip"}, {}, {"--server=h"}, 1, false, false, "", {}},
    {"name not ending in .zip", {"--server=h", "--file=report.zip.bak"}, {}, {"--server=h"}, 1, false, false, "", {}},
    {"name with a second .zip", {"--server=h", "--file=a.zip.zip"}, {}, {"--server=h"}, 1, false, false, "", {}},
    {"name without .zip", {"--server=h", "--file=report"}, {}, {"--server=h"}, 1, false, false, "", {}},
    {"upper-case .ZIP", {"--server=h", "--file=report.ZIP"}, {}, {"--server=h"}, 1, false, false, "", {}},
    {"blanks around the name", {"--server=h", "--file= \treport.zip \n"}, {}, {"--server=h"}, 1, false, false,
     "report.zip", {}},
    // Options match whole: an argument that merely contains an option's text
    // reaches esxcli unchanged, in order.
    {"values containing option texts pass through",
     {"--password=ab--ssd", "--server=h--file=x.zip", "--user=my--log", "--file=r.zip"}, {},
     {"--server=h--file=x.zip", "--user=my--log"}, 3, false, false, "r.zip", {}, "ab--ssd"},
    {"near misses of the options pass through",
     {"--ssdx", "x--ssd", "--logs", "-log", "--SSD", "--files=a.zip", "--filex", " --file=b.zip", "--file=r.zip"}, {},
     {"--ssdx", "x--ssd", "--logs", "-log", "--SSD", "--files=a.zip", "--filex", " --file=b.zip"}, 8, false, false,
     "r.zip", {}},
    {"--file takes an option-like name", {"--server=h", "--file", "--ssd"}, {}, {"--server=h"}, 1, false, false, "",
     {}},
    {"a pass-through value that names a file is no file", {"--server=h--file=x.zip"}, {}, {"--server=h--file=x.zip"},
     1, false, false, "", {}},
};

void PrintTo(ClassificationCase const& c, std::ostream* os)
{
    *os << c.name;
}

class Classification : public testing::TestWithParam<ClassificationCase>
{
};

TEST_P(Classification, FollowsTheArgumentTable)
{
    ClassificationCase const& c = GetParam();
    std::vector<std::string> asked;
    auto const request = classifyArguments(c.args, [&](char const* name) {
        asked.emplace_back(name);
        return c.defined.count(name) != 0;
    });
    EXPECT_EQ(request.passThrough, c.passThrough);
    EXPECT_EQ(request.count, c.count);
    EXPECT_EQ(request.ssd, c.ssd);
    EXPECT_EQ(request.log, c.log);
    EXPECT_EQ(request.fileName, c.fileName);
    EXPECT_EQ(request.runnable(), c.count != 0 && !c.fileName.empty());
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(request.password, c.password);
}

INSTANTIATE_TEST_SUITE_P(Esx, Classification, testing::ValuesIn(classificationCases),
                         [](auto const& param) {
                             std::string name;
                             for (char ch : std::string(param.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });
} // namespace

}  // namespace ReportRequestTest
