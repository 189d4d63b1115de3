/*
 * Turns a report tree into plain text with fixed columns and CR LF line ends. getPlainTextReport
 * writes the summary part first and then a heading and body for each top-level device, taking the
 * devices from the spool when the root has one and the SSD text is not asked for. Bodies come from
 * writeText, which walks the tree and picks a writer by the name of each object. The label writer
 * answers the column where the value starts, and the wrapping and table code indent their further
 * lines to it. Widths are counted in bytes of the cleaned text, and scratch buffers kept by the
 * thread hold a result only until their next use.
 */
#include "sdl/report/TextReport.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/streams/DebugLogger.h"
#include "common/text/CleanText.h"
#include "sdl/report/DeviceSpool.h"
#include "sdl/report/HTMLReport.h"
#include "sdl/report/ReportEscaping.h"
#include "sdl/report/ReportWriting.h"

namespace TVKSDL_PRIVATE {

using namespace std::string_view_literals;

namespace {

std::string const textLineEnd = "\r\n";

// Every text of the tree reaches the text report through these two, cleaned.
std::string text(Property const& property, char const* key)
{
    // Answers a string of its own, unlike the two functions below, so several results can be held
    // or compared at once.
    return PlainText(property.getAttribute(key));
}

// The cleaned display text of a value, in buffers the thread keeps for one
// use at a time.
std::string_view shown(Property const& property)
{
    // The answered view may point into these buffers, so it must be used or copied before the next
    // call on the same thread.
    thread_local std::string built;
    thread_local std::string clean;
    return Common::CleanTextView(ShownValue(property, KeptScratch(built)), KeptScratch(clean));
}

// The cleaned "id", likewise.
std::string_view cleanID(Property const& property)
{
    thread_local std::string clean;
    return Common::CleanTextView(property.getAttribute("id"), KeptScratch(clean));
}

void logUndefined(Property const& property)
{
    Common::DebugLogger::LogCommand("Plain text generator property name undefined: %s", property.name().c_str());
}

// Writes the indent, the "id" and the blanks up to the value column;
// answers the value column.
std::uint64_t writeLabel(Common::OutputStream& out, Property const& property, unsigned int level)
{
    std::string_view const id = cleanID(property);
    std::uint64_t const indent = 3ull * level;
    std::uint64_t const column = indent + id.size();
    // A label always gets at least one blank behind it. At level 1 an id of 10 bytes ends at 13
    // and gets 27 blanks, so the value starts at 40; at level 0 an id of 45 bytes gets one blank
    // and the value starts at 46.
    std::uint64_t const pad = column < tabLength ? tabLength - column : 1;
    WriteBlanks(out, indent);
    Write(out, id);
    WriteBlanks(out, pad);
    return column + pad;
}

void writeValueLine(Common::OutputStream& out, PropertyPtr const& property, unsigned int level)
{
    // The pieces reach `out` when this object is destroyed at the end of the function.
    GatheredWrites line(out);
    std::uint64_t const column = writeLabel(line, *property, level);
    outputTextValueLine(line, shown(*property), textLineEnd, column, maxLineWidth);
    Write(line, textLineEnd);
}

// The rows of a table-valued item, starting where the cursor stands (the
// value column); every later line is indented to that column.
void writeTable(Common::OutputStream& out, Property const& item, std::uint64_t column)
{
    struct Column {
        std::string id;
        std::size_t width;
    };
    // A cell's text lies in `texts`; the last cell of a column in a row is
    // the one shown.
    struct Cell {
        std::size_t column;
        // Kept as an offset and not as a view, because `texts` can move its storage while later
        // cells are appended.
        std::size_t offset;
        std::size_t length;
    };
    // Buffers the thread keeps: a table's cells are leaves, so tables never
    // nest.
    thread_local std::vector<Column> columns;
    thread_local std::vector<Cell> cells;
    thread_local std::vector<std::size_t> rowEnds;
    thread_local std::string texts;
    thread_local std::vector<std::string_view> shownCells;
    // The buffers still hold the table before this one. The first pass collects all cells, since
    // no line can be padded until the width of each column is known.
    columns.clear();
    cells.clear();
    rowEnds.clear();
    texts.clear();
    for (auto row = item.beginChild(); row != item.endChild(); ++row) {
        std::size_t position = 0;
        for (auto cell = (*row)->beginChild(); cell != (*row)->endChild(); ++cell, ++position) {
            std::string_view const id = cleanID(**cell);
            // Rows mostly repeat the columns of the first in its order.
            std::size_t index = position;
            // The cell's position is only a first guess. With columns A and B, a row that starts
            // with B fails the test at 0 and the search finds 1; an unknown id is added at the
            // end, so columns stand in order of first appearance.
            if (index >= columns.size() || columns[index].id != id) {
                index = static_cast<std::size_t>(
                    std::find_if(columns.begin(), columns.end(), [id](Column const& c) { return c.id == id; }) -
                    columns.begin());
                if (index == columns.size())
                    columns.push_back({std::string(id), id.size()});
            }
            std::size_t const offset = texts.size();
            texts += shown(**cell);
            std::size_t const length = texts.size() - offset;
            columns[index].width = std::max(columns[index].width, length);
            cells.push_back({index, offset, length});
        }
        // Holds the index one past the row's last cell: rows of 2 and 3 cells give 2 and 5. A row
        // without cells repeats the end before it and prints as blanks.
        rowEnds.push_back(cells.size());
    }

    auto const padded = [&](std::string_view text, std::size_t width) {
        Write(out, text);
        // Cannot go below zero, because a column is at least as wide as its id and each of its
        // cells. The extra one is the gap between columns.
        WriteBlanks(out, width + 1 - text.size());
    };
    for (Column const& c : columns)
        padded(c.id, c.width);
    Write(out, textLineEnd);
    // The line of ids needed no indent, as the cursor already stood at the value column; from here
    // on each line does.
    WriteBlanks(out, column);
    for (Column const& c : columns) {
        WriteDashes(out, c.width);
        Write(out, " ");
    }
    Write(out, textLineEnd);
    std::size_t rowStart = 0;
    for (std::size_t const rowEnd : rowEnds) {
        // Starting from empty views makes a column that the row lacks print as blanks and drops
        // the views of the row before.
        shownCells.assign(columns.size(), std::string_view());
        for (std::size_t i = rowStart; i < rowEnd; ++i)
            shownCells[cells[i].column] = std::string_view(texts).substr(cells[i].offset, cells[i].length);
        rowStart = rowEnd;
        WriteBlanks(out, column);
        for (std::size_t i = 0; i < columns.size(); ++i)
            padded(shownCells[i], columns[i].width);
        Write(out, textLineEnd);
    }
    // Done only after the last row is out, because the views in `shownCells` point into this text.
    KeptScratch(texts);
}

void writeTableItem(Common::OutputStream& target, PropertyPtr const& item, unsigned int level)
{
    GatheredWrites out(target);
    std::uint64_t const column = writeLabel(out, *item, level);
    // This view lasts only until writeTable asks for the text of a cell, so the value is written
    // out before that.
    std::string_view const value = shown(*item);
    // An empty value or the word "empty" is not printed, and the table then starts on the label's
    // own line. Any other value takes that line, and the blanks after it bring the cursor back to
    // the value column for the table.
    if (!value.empty() && value != "empty"sv) {
        outputTextValueLine(out, value, textLineEnd, column, maxLineWidth);
        Write(out, textLineEnd);
        WriteBlanks(out, column);
    }
    if (item->beginChild() != item->endChild())
        writeTable(out, *item, column);
    // Ends the label line when there are no rows; after a table, whose last line is already ended,
    // it adds an empty line.
    Write(out, textLineEnd);
}

void writeErrorTable(Common::OutputStream& target, PropertyPtr const& errors)
{
    GatheredWrites out(target);
    if (errors->beginChild() == errors->endChild())
        return;
    // Because the title is not empty, devicePath adds no id and only puts marketing names in
    // front, as in "A : B : Device Error Report" for device B under A.
    std::string title = "Device Error Report";
    devicePath(errors, title, " : ");
    Write(out, textLineEnd);
    Write(out, PlainText(title));
    Write(out, textLineEnd);
    Write(out, textLineEnd);

    char const* const keys[] = {"marketingName", "severity", "message"};
    std::string const titles[] = {"Device", "Severity", "Error"};
    // The widths start at those of the titles, so a title always fits even when every cell below
    // is shorter.
    std::size_t widths[] = {titles[0].size(), titles[1].size(), titles[2].size()};
    for (auto message = errors->beginChild(); message != errors->endChild(); ++message) {
        for (std::size_t i = 0; i < 3; ++i)
            widths[i] = std::max(widths[i], text(**message, keys[i]).size());
    }
    for (std::size_t i = 0; i < 3; ++i) {
        Write(out, titles[i]);
        WriteBlanks(out, widths[i] + 1 - titles[i].size());
    }
    Write(out, textLineEnd);
    for (std::size_t i = 0; i < 3; ++i) {
        WriteDashes(out, widths[i]);
        Write(out, " ");
    }
    Write(out, textLineEnd);
    for (auto message = errors->beginChild(); message != errors->endChild(); ++message) {
        // Only the first two cells are padded. The message comes last and is neither padded nor
        // wrapped.
        for (std::size_t i = 0; i < 2; ++i) {
            std::string const cell = text(**message, keys[i]);
            Write(out, cell);
            WriteBlanks(out, widths[i] - cell.size() + 1);
        }
        Write(out, text(**message, keys[2]));
        Write(out, textLineEnd);
    }
    Write(out, textLineEnd);
}

// The text writers of the diagnostic report and of the SSD wear-gauge
// report differ only in the sections they keep and in the error table.
void writeText(Common::OutputStream& out, PropertyPtr const& property, unsigned int level, bool ssd)
{
    std::string const& name = property->name();
    if (name == "MetaStructure"sv) {
        std::string const& id = property->getAttribute("id");
        // A section dropped here takes its whole subtree with it, as the return comes before the
        // children are visited.
        if (ssd && id != "SSD Wear Gauge"sv && id != "Physical Drive Info"sv) {
            logUndefined(*property);
            return;
        }
        {
            // Buffers the thread keeps, done with before the children.
            thread_local std::string path;
            thread_local std::string clean;
            // Needed before the call: devicePath takes the id only while the path is empty, so
            // text left from the section before would be extended instead.
            path.clear();
            devicePath(property, path, " : ");
            // The inner block ends this object's life, and so passes the heading on, before the
            // children write to `out` directly. Without it their lines would come ahead of the
            // heading.
            GatheredWrites heading(out);
            Write(heading, textLineEnd);
            Write(heading, Common::CleanTextView(path, KeptScratch(clean)));
            Write(heading, textLineEnd);
            Write(heading, textLineEnd);
            KeptScratch(path);
        }
        for (auto child = property->beginChild(); child != property->endChild(); ++child)
            writeText(out, *child, level + 1, ssd);
    } else if (name == "Errors"sv && !ssd) {
        writeErrorTable(out, property);
    } else if (name == "MetaProperty"sv) {
        writeValueLine(out, property, level);
    } else if (name == "MetaPropertyStructure"sv) {
        writeTableItem(out, property, level);
    } else if (name == "Device"sv) {
        // A device prints no line of its own here, so its children keep the level. In the SSD text
        // an "Errors" child matches none of these branches and is only logged.
        for (auto child = property->beginChild(); child != property->endChild(); ++child)
            writeText(out, *child, level, ssd);
    } else {
        logUndefined(*property);
    }
}

} // namespace

void getTextReport(Common::OutputStream& out, PropertyPtr property, unsigned int level)
{
    writeText(out, property, level, false);
}

void getSSDTextReport(Common::OutputStream& out, PropertyPtr property, unsigned int level)
{
    writeText(out, property, level, true);
}

void getPlainTextReport(Common::OutputStream& out, Property const& root, bool ssd)
{
    std::vector<PropertyPtr> const devices = WritePlainTextReportTop(out, root, ssd);
    // The spool supplies the devices for the full report only; the SSD text always walks the tree.
    // The top part has to be written before either.
    if (DeviceSpool const* spool = PropertyFactory::spoolOf(root); spool != nullptr && !ssd) {
        spool->WriteDevices(DeviceSpool::Text, out);
        return;
    }
    for (PropertyPtr const& device : devices) {
        Write(out, TextReportHeading(device->getAttribute("marketingName")));
        writeText(out, device, 0, ssd);
        Write(out, textLineEnd);
    }
}

std::string TextReportHeading(std::string const& name)
{
    // The dashes are counted from the cleaned heading: "Report for Disk" has 15 characters and
    // gets 15 dashes.
    std::string const heading = "Report for " + PlainText(name);
    return heading + textLineEnd + std::string(heading.size(), '-') + textLineEnd;
}

std::vector<PropertyPtr> WritePlainTextReportTop(Common::OutputStream& out, Property const& root, bool ssd)
{
    auto const line = [&](std::string const& content) {
        Write(out, content);
        Write(out, textLineEnd);
    };
    std::vector<PropertyPtr> devices;
    for (auto child = root.beginChild(); child != root.endChild(); ++child) {
        // A marketing name is what marks a child as a device. Children without one are written at
        // once, while devices are set aside, so the information lines come first whatever the
        // order in the tree.
        if ((*child)->getAttribute("marketingName").empty())
            writeText(out, *child, 0, ssd);
        else
            devices.push_back(*child);
    }
    // A root without children gets no summary at all, which differs from a root that has children
    // but no devices.
    if (root.beginChild() == root.endChild())
        return devices;
    line("");
    line("Device Summary:");
    // Gathered in the same loop that prints the device names, then written after it, so that the
    // errors do not break up the summary.
    std::string errorReport;
    for (PropertyPtr const& device : devices) {
        std::string const name = text(*device, "marketingName");
        line("   " + name);
        if (ssd)
            continue;
        // Looks only at "Errors" objects directly below a top-level device, not at those of nested
        // devices.
        for (auto errors = device->beginChild(); errors != device->endChild(); ++errors) {
            if ((*errors)->name() != "Errors"sv)
                continue;
            for (auto m = (*errors)->beginChild(); m != (*errors)->endChild(); ++m) {
                Property const& message = **m;
                // The title is added with the first message, so an empty string afterwards means
                // that there was none.
                if (errorReport.empty())
                    errorReport = "Consolidated Error Report:" + textLineEnd;
                errorReport += "   Controller: " + name + textLineEnd;
                // The device line appears only when the message names something other than the
                // controller itself.
                if (text(message, "marketingName") != name)
                    errorReport += "       Device: " + text(message, "marketingName") + textLineEnd;
                errorReport += "     Severity: " + text(message, "severity") + textLineEnd;
                errorReport += "      Message: " + text(message, "message") + textLineEnd;
            }
        }
    }
    if (devices.empty()) {
        line("");
        line("No supported controllers were detected.");
    } else if (!errorReport.empty()) {
        line("");
        Write(out, errorReport);
    }
    line("");
    return devices;
}

void devicePath(PropertyPtr property, std::string& path, char const* between)
{
    while (property) {
        if (path.empty()) {
            path = property->getAttribute("id");
            std::string const& variation = property->getAttribute("variation");
            if (!variation.empty()) {
                path += " ("sv;
                path += variation;
                path += ')';
            }
        } else {
            std::string const& marketingName = property->getAttribute("marketingName");
            if (!marketingName.empty()) {
                // Inserting the separator first and the name second gives name, separator, path.
                // As the walk goes outward, the outermost name ends up in front.
                path.insert(0, between);
                path.insert(0, marketingName);
            }
        }
        if (!property->hasParent())
            break;
        property = property->pParent();
    }
}

void outputTextValueLine(Common::OutputStream& out, std::string_view text, std::string const& valueLineEnd,
                         std::uint64_t column, std::uint64_t width)
{
    // The second test also protects the subtraction below, which is unsigned and would wrap round
    // to a huge room for a column beyond the width.
    if (text.size() + column <= width || column >= width) {
        Write(out, text);
        return;
    }
    std::uint64_t const room = width - column;
    std::uint64_t position = 0;
    std::uint64_t rest = text.size();
    bool first = true;
    while (rest > room) {
        std::string_view const piece = text.substr(position, room);
        // Only the bytes that fit are searched. With column 40 and width 160 the room is 120; a
        // last blank at 100 writes 100 bytes and consumes 101, the blank being dropped.
        std::size_t const blank = piece.rfind(' ');
        // Without a blank from the third character on, the piece is cut at
        // the room's width so that nothing of the value is lost.
        bool const split = blank != std::string_view::npos && blank >= 2;
        std::size_t taken = split ? blank : piece.size();
        // A cut never falls inside a UTF-8 character.
        while (!split && taken > 1 && (static_cast<unsigned char>(text[position + taken]) & 0xC0) == 0x80)
            --taken;
        std::size_t const consumed = split ? blank + 1 : taken;
        if (!first)
            WriteBlanks(out, column);
        Write(out, piece.substr(0, taken));
        Write(out, valueLineEnd);
        rest -= consumed;
        position += consumed;
        first = false;
    }
    if (!first)
        WriteBlanks(out, column);
    // Each pass consumes at most `room` bytes while more are left, so this last piece is never
    // empty.
    Write(out, text.substr(position));
}

} // namespace TVKSDL_PRIVATE
