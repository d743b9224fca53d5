/*
 * Turns poses into CSV or JSON text and reads the CSV form back, with one table of column names
 * serving both the CSV writer and the header check so that written text matches what is read.
 * Reading goes line by line: the header settles the separator and whether there is a line column,
 * and the rows after it are held to both choices. The first bad line ends the read with its number
 * in the message and no poses kept, so a caller never gets part of a sequence.
 */
#include "tools/seq/seq_csv.h"

#include <cctype>

#include "state/state.h"
#include "tools/seq/seq_quote.h"

namespace armpanel {
namespace {

constexpr int kColumns = kAxes + 2;  // line, six axes, time
const char* const kColumnNames[kColumns] = {"line", "ax0", "ax1", "ax2", "ax3", "ax4", "ax5", "time"};

std::string axes_text(const pos& p, const char* sep) {
    std::string s;
    // The axis is an unsigned char; to_string promotes it to int, so 65 is written as "65" and not
    // as the letter A.
    for (int k = 0; k < kAxes; ++k) s += (k ? sep : "") + std::to_string(p.a[k]);
    return s;
}

// One line of the file, without its line end; false at the end or when it is too long.
enum class Got { line, end, too_long };
Got next_line(std::FILE* f, std::string& line) {
    line.clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(f)) != EOF && c != '\n') {
        any = true;
        // Lets the line grow one past the limit, since that last character may be the '\r' of a
        // CRLF line end; the size is checked again once it is dropped. On too_long the rest of the
        // line stays unread, so the caller has to stop there.
        if (line.size() > static_cast<std::size_t>(kCsvLineMax)) return Got::too_long;
        line.push_back(static_cast<char>(c));
    }
    // An empty line ended by '\n' is still a line, and so is a last line without a line end.
    if (!any && c == EOF) return Got::end;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line.size() > static_cast<std::size_t>(kCsvLineMax) ? Got::too_long : Got::line;
}

std::string trimmed(std::string f) {
    // On a field of blanks alone the search gives npos, which erases everything; the next search
    // then gives npos too, and npos + 1 wraps to 0, harmless on an empty string.
    f.erase(0, f.find_first_not_of(" \t"));
    f.erase(f.find_last_not_of(" \t") + 1);
    return f;
}

// Fields split at `sep`, each without surrounding blanks and one pair of double quotes, and
// without the blanks inside those quotes.
std::vector<std::string> fields_of(const std::string& line, char sep) {
    // Starts with one field, so n separators give n + 1 fields and a trailing separator adds an
    // empty one. Splitting comes before unquoting: a separator inside quotes still splits.
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == sep) out.emplace_back();
        else out.back().push_back(c);
    }
    for (std::string& f : out) {
        f = trimmed(f);
        if (f.size() >= 2 && f.front() == '"' && f.back() == '"') f = trimmed(f.substr(1, f.size() - 2));
    }
    return out;
}

// The separator the header line uses: a semicolon where spreadsheets of many locales put one,
// else a comma.
char separator_of(const std::string& header) {
    return header.find(';') != std::string::npos && header.find(',') == std::string::npos ? ';' : ',';
}

// Separators alone count as blank too, so an empty spreadsheet row such as ";;;;;;;" is skipped.
bool blank_line(const std::string& line) { return line.find_first_not_of(" \t,;") == std::string::npos; }

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A whole number of at most `max`: digits only, leading zeros allowed.
bool whole_number(const std::string& s, int max, int& v) {
    if (s.empty()) return false;
    long n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
        // Checked at each digit, so n cannot overflow however long the text is: with max 255,
        // "0300" stops at 300. v is left as it was on failure.
        if (n > max) return false;
    }
    v = static_cast<int>(n);
    return true;
}

}  // namespace

std::string csv_text(const std::vector<pos>& poses) {
    std::string s;
    for (int c = 0; c < kColumns; ++c) s += std::string(c ? "," : "") + kColumnNames[c];
    s += "\n";
    for (std::size_t i = 0; i < poses.size(); ++i)
        s += std::to_string(i) + "," + axes_text(poses[i], ",") + "," + std::to_string(poses[i].t) + "\n";
    return s;
}

std::string json_text(const std::vector<pos>& poses) {
    std::string s = "{\"count\": " + std::to_string(poses.size()) + ", \"lines\": [";
    for (std::size_t i = 0; i < poses.size(); ++i) {
        s += std::string(i ? "," : "") + "\n  {\"line\": " + std::to_string(i) + ", \"axes\": [" +
             axes_text(poses[i], ", ") +
             "], \"time\": " + std::to_string(poses[i].t) + "}";
    }
    return s + (poses.empty() ? "]}\n" : "\n]}\n");
}

bool parse_csv(std::FILE* f, std::vector<pos>& poses, std::string& error) {
    poses.clear();
    std::string line;
    long number = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(number) + ": " + what;
        poses.clear();
        return false;
    };
    bool with_line = false, header = false;
    char sep = ',';
    for (Got got; (got = next_line(f, line)) != Got::end;) {
        ++number;
        if (got == Got::too_long) return fail("longer than " + std::to_string(kCsvLineMax) + " characters");
        if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);  // a spreadsheet's BOM
        if (blank_line(line)) continue;
        if (!header) sep = separator_of(line);
        std::vector<std::string> fields = fields_of(line, sep);
        if (!header) {
            for (std::string& h : fields) h = lower(h);
            // The number of fields alone tells the two forms apart, eight with the line column and
            // seven without; the names are then compared from the matching offset.
            with_line = fields.size() == kColumns;
            bool ok = with_line || fields.size() == kColumns - 1;
            for (std::size_t c = 0; ok && c < fields.size(); ++c)
                ok = fields[c] == kColumnNames[c + (with_line ? 0 : 1)];
            if (!ok) return fail("expected the header line,ax0,ax1,ax2,ax3,ax4,ax5,time (line optional)");
            header = true;
            continue;
        }
        const std::size_t want = with_line ? kColumns : kColumns - 1;
        if (fields.size() != want)
            return fail(std::to_string(fields.size()) + " values, expected " + std::to_string(want));
        // Tested before the row is parsed, so a full sequence may still be followed by blank
        // lines.
        if (poses.size() == static_cast<std::size_t>(kSequenceLines))
            return fail("more than " + std::to_string(kSequenceLines) + " poses");
        const std::size_t first = with_line ? 1 : 0;
        int v = 0;
        // The column has to equal the poses read so far, so a gap, a repeat or a reordered row
        // fails: the third row must say 2.
        if (with_line && (!whole_number(fields[0], kSequenceLines, v) || v != static_cast<int>(poses.size())))
            return fail("line column " + quoted(fields[0]) + ", expected " + std::to_string(poses.size()));
        pos p{};
        for (std::size_t c = first; c < want; ++c) {
            const std::string& name = kColumnNames[c + (with_line ? 0 : 1)];
            if (!whole_number(fields[c], kAxisMax, v))
                return fail(name + " " + quoted(fields[c]) + " is not a whole number from 0 to " + std::to_string(kAxisMax));
            // Counted from the first axis column, 0 to 5 are axes and 6 is the time, in both
            // forms.
            if (c - first < static_cast<std::size_t>(kAxes)) p.a[c - first] = static_cast<unsigned char>(v);
            else p.t = static_cast<unsigned char>(v);
        }
        poses.push_back(p);
    }
    if (!header) {
        ++number;
        return fail("no header line,ax0,ax1,ax2,ax3,ax4,ax5,time");
    }
    return true;
}

}  // namespace armpanel
