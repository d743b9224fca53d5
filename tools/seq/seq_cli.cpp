/*
 * Runs one command on sequence files and gathers its output and messages in two strings instead of
 * printing them. run_seq looks the command up in kCommands and calls its function, which parses
 * the arguments, reads the settings it needs, and appends its result to out and its complaints to
 * err. Status 0 is success, 1 a file that failed or a problem that show or check found, and 2 a
 * wrong command line. Input files noted during a command are protected from its own writes until
 * run_seq forgets them. print_seq writes the two strings afterwards and can still turn the status
 * into 1.
 */
#include "tools/seq/seq_cli.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/line_file.h"
#include "platform/file_save.h"
#include "platform/open_file.h"
#include "store/sequence_text.h"
#include "store/sequence_name.h"
#include "text/escaped.h"
#include "text/wrapped_lines.h"
#include "tools/seq/seq_csv.h"
#include "tools/seq/seq_load.h"
#include "tools/seq/seq_path.h"
#include "tools/seq/seq_plot.h"
#include "tools/seq/seq_servo.h"
#include "tools/seq/seq_tip.h"
#include "tools/seq/seq_urdf.h"

namespace armpanel {
namespace {

constexpr const char* kTool = "armpanel-seq";

// One row of the command table. usage leaves out the tool's name, which the help and usage_error
// put in front; run gets the arguments with the command's own name still in args[0].
struct Command {
    const char* name;
    const char* usage;
    const char* help;
    int (*run)(const std::vector<std::string>& args, std::string& out, std::string& err);
};

// Returns 2 so that a caller can return the call itself. what goes in unescaped: whoever quotes a
// word of the user's in it escapes that word first, as parse does.
int usage_error(std::string& err, const std::string& what, const char* usage) {
    err += std::string(kTool) + ": " + what + "\nusage: " + kTool + " " + usage + "\n";
    return 2;
}

// One line about a file: "armpanel-seq: NAME: what", the name escaped.
void about_file(std::string& err, const std::string& name, const std::string& what) {
    err += std::string(kTool) + ": " + escaped(name) + ": " + what + "\n";
}

// A file (or standard output) that could not be written, and why: status 1.
int cannot_write(std::string& err, const std::string& name, const std::string& why) {
    err += std::string(kTool) + ": cannot write " + escaped(name) + ": " + escaped(why) + "\n";
    return 1;
}

// The file's problems, one a line, each with its line number.
// The problems as "NAME:LINE: what", every one (check lists them all), or up to `most` and then
// "NAME: and N more" (what a command says on its way to its own output).
void list_problems(const std::string& path, const LoadedSequence& s, std::string& to,
                   std::size_t most = static_cast<std::size_t>(-1)) {
    const std::string name = escaped(path);
    // The default for most is the largest size_t, so without it the whole list is written and the
    // closing count never appears.
    for (std::size_t i = 0; i < s.problems.size() && i < most; ++i)
        to += name + ":" + std::to_string(s.problems[i].line) + ": " + s.problems[i].text + "\n";
    // With 25 problems and most at 20, twenty are listed and this line says "and 5 more".
    if (s.problems.size() > most) to += name + ": and " + std::to_string(s.problems.size() - most) + " more\n";
}

// True does not mean the file was faultless: lines it had trouble with are in s.problems, and the
// caller decides whether they go to out or err and whether they change the status.
bool load(const std::string& path, LoadedSequence& s, std::string& err) {
    std::string error;
    if (load_sequence(path, s, error)) return true;
    err += std::string(kTool) + ": " + error + "\n";
    return false;
}

// The arguments: one file, and the values of the options named in `valued`; false on anything else.
struct Parsed {
    std::vector<std::string> files;
    // In the order given, with an empty value for a plain flag.
    std::vector<std::pair<std::string, std::string>> options;
    // The first one wins when an option is repeated. An option not given and one given an empty
    // value both come back as "", so a caller that must tell them apart asks has().
    std::string get(const std::string& name) const {
        for (const auto& [n, v] : options)
            if (n == name) return v;
        return "";
    }
    bool has(const std::string& name) const {
        for (const auto& o : options)
            if (o.first == name) return true;
        return false;
    }
};

// Sorts the words after the command's name into files and options, and then wants exactly `files`
// files. On false, problem holds the text for usage_error, with the user's words already escaped.
bool parse(const std::vector<std::string>& args, const std::vector<std::string>& flags,
           const std::vector<std::string>& valued, Parsed& p, std::string& problem, std::size_t files = 1) {
    bool options_end = false;  // after "--", every word is a file, one named "-x" too
    // Starts at 1, as args[0] is the command.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!options_end && a == "--") {
            options_end = true;
            continue;
        }
        if (options_end) {
            p.files.push_back(a);
            continue;
        }
        auto in = [&](const std::vector<std::string>& v) {
            for (const std::string& n : v)
                if (n == a) return true;
            return false;
        };
        if (in(valued)) {
            if (i + 1 == args.size()) {
                problem = a + " needs a value";
                return false;
            }
            // Takes the next word whatever it looks like, and steps over it: "-o --csv" names a
            // file called --csv.
            p.options.emplace_back(a, args[++i]);
        } else if (in(flags)) {
            p.options.emplace_back(a, "");
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" does not get here; it counts as a file name.
            problem = "unknown option " + escaped(a);
            return false;
        } else {
            p.files.push_back(a);
        }
    }
    // Asked first, because for a command that takes no file the words "more than one file named"
    // below would mislead.
    if (files == 0 && !p.files.empty()) {
        problem = "no file to name: " + escaped(p.files[0]);
        return false;
    }
    if (p.files.size() != files) {
        problem = p.files.empty() ? "no file named" : "more than one file named";
        return false;
    }
    return true;
}

// Seconds to a tenth, rounded up: a move shown as 0.5 s never takes longer.
std::string seconds(double s) {
    char buf[32];
    // 0.41 gives 4.1, rounded up to 5 and shown as 0.5. The small margin keeps a rounding error
    // from adding a tenth: 0.1 + 0.2 is a hair over 0.3, and would otherwise show as 0.4.
    std::snprintf(buf, sizeof buf, "%.1f", std::ceil(s * 10 - 1e-6) / 10);
    return buf;
}

// Pads on the left, so cell(7, 4) is three spaces and a 7; a number wider than the column is kept
// whole.
std::string cell(int v, int width) {
    std::string s = std::to_string(v);
    const std::size_t w = static_cast<std::size_t>(width);
    // Compared before subtracting, as the sizes are unsigned and a negative difference would wrap
    // to a huge count.
    return std::string(w > s.size() ? w - s.size() : 0, ' ') + s;
}

// Declared ahead because the table needs the functions, while the functions look up their usage
// text in the table.
int show(const std::vector<std::string>& args, std::string& out, std::string& err);
int check(const std::vector<std::string>& args, std::string& out, std::string& err);
int export_text(const std::vector<std::string>& args, std::string& out, std::string& err);
int import_csv(const std::vector<std::string>& args, std::string& out, std::string& err);
int plot(const std::vector<std::string>& args, std::string& out, std::string& err);
int tip(const std::vector<std::string>& args, std::string& out, std::string& err);
int urdf(const std::vector<std::string>& args, std::string& out, std::string& err);

// The order here is the order of the general help. Usage errors and a command's --help take their
// text from these rows as well, so a changed option has to be changed here and in its function's
// call of parse.
const Command kCommands[] = {
    {"show", "show FILE.men", "Lists the sequence as the edit screen has it (line, axes 0-5, time),\n"
                              "then the file's problems, each with its line in the file.", show},
    {"check", "check FILE.men [--arm arm.txt] [--servo servo.txt]",
     "Status 0 when the file loads whole and its moves stay within the arm's limits; otherwise\n"
     "status 1 and one line per problem, with its line in the file. Each move between lines is\n"
     "followed as the arm makes it (paced as the servo card paces it, under servo.txt's limits\n"
     "or its defaults): where it first leaves the box, goes below the floor or passes a joint's\n"
     "limit of arm.txt is named. The arm comes from --arm, else from the arm.txt beside FILE.men,\n"
     "else the defaults (no limits). With --servo, also each line whose dwell is shorter than the\n"
     "servo arm takes to reach it (status 1), and the whole run's time.", check},
    {"export", "export FILE.men [--csv | --json]",
     "Writes the sequence to standard output as CSV (line,ax0,...,ax5,time; the default) or JSON;\n"
     "the file's problems go to standard error.", export_text},
    {"import", "import FILE.csv -o NAME.men",
     "Reads CSV with the header line,ax0,ax1,ax2,ax3,ax4,ax5,time (the line column may be left\n"
     "out) and writes NAME.men as the program saves it. Refuses, naming the line, anything the\n"
     "program could not hold.", import_csv},
    {"plot", "plot FILE.men -o FILE.png [--size WxH] [--servo servo.txt] [--tip [--arm arm.txt]]",
     "Draws the six axes against time as playback runs them, each line held for its dwell\n"
     "(default size 800x360). With --servo, under the steps the path the servo arm really\n"
     "takes, ramped under servo.txt's limits; --tip adds the tip's height and reach (mm) under\n"
     "them.", plot},
    {"tip", "tip FILE.men [--arm arm.txt] [--servo servo.txt] [--csv]",
     "Lists where each line puts the gripper: its tip x, y, z in mm (x forward, y to the arm's\n"
     "left, z up from the floor, from the middle of the base) and the tool pitch in degrees\n"
     "from the horizontal. A line whose move crosses a limit or wall of arm.txt is marked, as\n"
     "check finds it (the table names the limit; CSV's crosses column is 1). The arm's joints,\n"
     "lengths and limits come from --arm, else from the arm.txt beside FILE.men, else the\n"
     "defaults.", tip},
    {"urdf", "urdf [--arm arm.txt] [-o FILE]",
     "Writes the arm as a URDF robot (to standard output, or saved as FILE): its links at their\n"
     "lengths, a revolute joint for each joint with arm.txt's soft limits (else its whole travel)\n"
     "in radians, the differential wrist as its two motions (bend and turn), the fingers sliding\n"
     "apart. The arm comes from --arm, else from the arm.txt in the current folder, else the\n"
     "defaults.", urdf},
};

// Matches the whole name, no abbreviations. The result points into the static table and stays
// valid; null means there is no such command.
const Command* find(const std::string& name) {
    for (const Command& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

// For names known to be in kCommands: find's null is not tested here, so a command renamed in the
// table must be renamed where its function calls this.
const Command& self(const char* name) { return *find(name); }

// Declared ahead for report; it is defined further down.
bool arm_table(const Parsed& p, JointTable& table, std::string& err);
// The servo.txt that --servo names, if any, into map and protocol; what is wrong with it, and
// what it gives twice, said in err. False when it cannot be used.
bool servo_settings(const Parsed& p, ServoMap& map, ServoProtocol& protocol, std::string& err) {
    // Without the option, map and protocol keep the defaults that the caller has put in them.
    if (!p.has("--servo")) return true;
    std::string problem;
    std::vector<std::string> notes;
    const bool ok = read_servo_file(p.get("--servo"), map, protocol, problem, notes);
    // Notes are passed on even when the file turns out unusable, and come before the problem.
    for (const std::string& n : notes) err += std::string(kTool) + ": " + n + "\n";
    if (!ok) err += std::string(kTool) + ": " + problem + "\n";
    return ok;
}

// The problems of one file, after its table when `table`; status 1 when there are any.
int report(const std::vector<std::string>& args, std::string& out, std::string& err, bool table) {
    Parsed p;
    std::string problem;
    // show accepts no options, so the has("--servo") further down can be true only for check.
    if (!parse(args, {}, table ? std::vector<std::string>{} : std::vector<std::string>{"--servo", "--arm"}, p, problem))
        return usage_error(err, problem, find(args[0])->usage);
    // The moves are followed at the servo card's pace even without --servo, so these defaults
    // matter to a plain check as well.
    ServoMap map = default_servo_map();
    ServoProtocol protocol = kAllServoProtocols[0];
    if (!servo_settings(p, map, protocol, err)) return 1;
    JointTable arm;
    // show says nothing about limits, so it does not read an arm file and cannot fail over one.
    if (!table && !arm_table(p, arm, err)) return 1;
    LoadedSequence s;
    if (!load(p.files[0], s, err)) return 1;
    if (table) out += "line  ax0  ax1  ax2  ax3  ax4  ax5  time\n";
    for (std::size_t i = 0; table && i < s.poses.size(); ++i) {
        // Widths of 4, 5 and 6 put the numbers under the right edges of the heads above.
        out += cell(static_cast<int>(i), 4);
        for (unsigned char a : s.poses[i].a) out += cell(a, 5);
        out += cell(s.poses[i].t, 6) + "\n";
    }
    // Here the problems are the result itself, so they go to out without a cap; export, tip and
    // plot send them to err, shortened.
    list_problems(p.files[0], s, out);
    bool crosses = false;
    if (!table) {
        const std::vector<std::optional<MoveCrossing>> found = sequence_crossings(s.poses, map, protocol, arm);
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (!found[i]) continue;
            crosses = true;
            // The crossing is known by its index in the sequence; pose_first_line turns that into
            // the line of the file, which is where the user has to edit.
            out += escaped(p.files[0]) + ":" + std::to_string(s.pose_first_line(static_cast<int>(i))) + ": " +
                   crossing_report(static_cast<int>(i), *found[i], arm) + "\n";
        }
    }
    bool late = false;
    if (p.has("--servo")) {
        const std::string name = escaped(p.files[0]);
        const ServoRun run = servo_run(s.poses, map, protocol);
        for (std::size_t i = 1; i < run.lines.size(); ++i) {
            const LineMove& l = run.lines[i];
            // The margin keeps a move that just fits its dwell from counting as late through
            // rounding. A move of 0.52 s into a dwell of 0.5 s is late, and is reported as needing
            // 0.6 s.
            if (l.move_s <= l.dwell_s + 1e-9) continue;
            late = true;
            out += name + ":" + std::to_string(s.pose_first_line(static_cast<int>(i))) + ": the arm needs " +
                   seconds(l.move_s) + " s to reach line " + std::to_string(i) + "; the line holds " + seconds(l.dwell_s) +
                   " s\n";
        }
        // Printed whenever --servo is given, late lines or not; it does not affect the status.
        out += name + ": the run takes " + seconds(run.dwells_s) + " s; the arm reaches the last line at " +
               seconds(run.settled_s) + " s\n";
    }
    return s.problems.empty() && !late && !crosses ? 0 : 1;
}

int show(const std::vector<std::string>& args, std::string& out, std::string& err) {
    return report(args, out, err, true);
}

int check(const std::vector<std::string>& args, std::string& out, std::string& err) {
    return report(args, out, err, false);
}

int export_text(const std::vector<std::string>& args, std::string& out, std::string& err) {
    Parsed p;
    std::string problem;
    // More than one option means both formats, or one of them twice. parse has no complaint then,
    // so an empty problem selects the message about the two.
    if (!parse(args, {"--csv", "--json"}, {}, p, problem) || p.options.size() > 1)
        return usage_error(err, problem.empty() ? "--csv or --json, not both" : problem, self("export").usage);
    LoadedSequence s;
    if (!load(p.files[0], s, err)) return 1;
    // On err, so that out holds nothing but the CSV or JSON and can be piped on; the status stays
    // 0 despite them.
    list_problems(p.files[0], s, err, kLineFileMaxErrors);
    out += p.has("--json") ? json_text(s.poses) : csv_text(s.poses);
    return 0;
}

int import_csv(const std::vector<std::string>& args, std::string& out, std::string& err) {
    Parsed p;
    std::string problem;
    // An empty problem here means that parse was content and only -o is missing.
    if (!parse(args, {}, {"-o"}, p, problem) || !p.has("-o"))
        return usage_error(err, problem.empty() ? "-o NAME.men is missing" : problem, self("import").usage);
    const std::string& from = p.files[0];
    std::string unread;
    const int fd = open_ordinary(from.c_str(), &unread);
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (!f) {
        // Once fdopen succeeds, fclose closes the descriptor too; when it fails the descriptor is
        // still ours and has to be closed by hand.
        if (fd >= 0) ::close(fd);
        about_file(err, from, fd >= 0 ? std::strerror(errno) : unread);
        return 1;
    }
    note_input_file(fd);  // -o never replaces it
    std::vector<pos> poses;
    std::string error;
    const bool ok = parse_csv(f, poses, error);
    // Closed before the result is looked at, so no return below has to do it.
    std::fclose(f);
    if (!ok) {
        about_file(err, from, error);
        return 1;
    }
    int out_of_reach = 0;  // named up to the settings files' cap, then counted
    // The count goes up for each pose that breaks the rule, also past the cap, because the
    // increment comes before the comparison; the summary below needs the full number.
    for (std::size_t i = 0; i < poses.size(); ++i)
        if (!within_reach(poses[i]) && ++out_of_reach <= kLineFileMaxErrors)
            about_file(err, from, "pose " + std::to_string(i) + ": axes 3 and 4 (" + std::to_string(poses[i].a[3]) + ", " +
                                      std::to_string(poses[i].a[4]) + ") break the reach rule (kept)");
    if (out_of_reach > kLineFileMaxErrors)
        about_file(err, from, "and " + std::to_string(out_of_reach - kLineFileMaxErrors) + " more poses break the reach rule (kept)");
    const std::string to = p.get("-o");
    // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // name.
    const std::string base = to.substr(to.find_last_of('/') + 1);
    // The first dot, not the last: "a.b.men" has the extension ".b.men" and so gets the note
    // below.
    const std::size_t dot = base.find('.');
    std::string ext = dot == std::string::npos ? "" : base.substr(dot);
    // Lower case for the comparison only, so NAME.MEN passes too. The cast is needed because
    // tolower is undefined for negative values other than EOF.
    for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Only a note: the file is still written under the name asked for.
    if (!typeable_name(base.c_str()) || ext != ".men")
        err += std::string(kTool) + ": note: the program lists and loads only NAME.men, NAME 1 to 8 letters, digits or _ - $ ~ ! # % & ' ( ) @ ^ { }\n";
    std::string why;
    // The whole text is made in memory first, so a CSV that was refused above leaves the target as
    // it was.
    if (!replace_file(to, sequence_file_text(poses.data(), static_cast<int>(poses.size())), &why))
        return cannot_write(err, to, why);
    (void)out;
    return 0;
}

// The arm for the tip: --arm FILE, else the arm.txt beside the sequence file, else the defaults;
// the lines it cannot read go to `err`. False when --arm names a file that cannot be read.
bool arm_table(const Parsed& p, JointTable& table, std::string& err) {
    // An empty value for --arm counts as not given.
    std::string path = p.get("--arm");
    if (path.empty()) {
        const std::string file = p.files.empty() ? "" : p.files[0];
        const std::size_t slash = file.find_last_of('/');
        // "dir/a.men" leads to kArmFileName in dir/; a bare name, or no file at all as with urdf,
        // leads to the one in the current folder.
        path = (slash == std::string::npos ? "" : file.substr(0, slash + 1)) + kArmFileName;
    } else if (const LineFile file = read_line_file(path); !file.found || !file.ok()) {
        // the settings files' reader: a FIFO or device named by --arm never holds the tool
        about_file(err, path, file.found ? file.error : std::strerror(ENOENT));
        return false;
    }
    // load_joint_table reports to a FILE, while commands collect their messages in a string, so a
    // temporary file carries them across.
    std::FILE* messages = std::tmpfile();
    table = load_joint_table(path, messages);
    if (messages) {
        // Needed before reading: the position is at the end after the writing, and a stream must
        // be repositioned between writes and reads.
        std::rewind(messages);
        // c is an int so that the byte 0xff is not taken for EOF.
        for (int c; (c = std::fgetc(messages)) != EOF;) err += static_cast<char>(c);
        std::fclose(messages);
    }
    return true;
}

int tip(const std::vector<std::string>& args, std::string& out, std::string& err) {
    Parsed p;
    std::string problem;
    if (!parse(args, {"--csv"}, {"--arm", "--servo"}, p, problem)) return usage_error(err, problem, self("tip").usage);
    ServoMap map = default_servo_map();
    ServoProtocol protocol = kAllServoProtocols[0];
    if (!servo_settings(p, map, protocol, err)) return 1;
    JointTable table;
    if (!arm_table(p, table, err)) return 1;
    LoadedSequence s;
    if (!load(p.files[0], s, err)) return 1;
    // Kept off out, which holds the table or CSV alone.
    list_problems(p.files[0], s, err, kLineFileMaxErrors);
    std::vector<LineTip> tips = sequence_tips(s.poses, table);
    const std::vector<std::optional<MoveCrossing>> found = sequence_crossings(s.poses, map, protocol, table);
    // tips and found both go by line of the sequence, so one index serves for the two. The
    // crossings must be filled in before the text is made from tips.
    for (std::size_t i = 0; i < tips.size(); ++i)
        if (found[i]) tips[i].crossing = crossing_text(found[i]->limit);
    out += p.has("--csv") ? tip_csv(tips) : tip_table(tips);
    return 0;
}

int urdf(const std::vector<std::string>& args, std::string& out, std::string& err) {
    Parsed p;
    std::string problem;
    // The 0 says that no file may be named, so a stray word is an error and not a sequence to
    // load.
    if (!parse(args, {}, {"--arm", "-o"}, p, problem, 0)) return usage_error(err, problem, self("urdf").usage);
    JointTable table;
    if (!arm_table(p, table, err)) return 1;
    // Made before anything is written: an --arm file that cannot be read leaves an existing FILE
    // alone.
    const std::string text = urdf_text(table);
    if (!p.has("-o")) {
        out += text;
        return 0;
    }
    std::string why;
    if (!replace_file(p.get("-o"), text, &why)) return cannot_write(err, p.get("-o"), why);
    return 0;
}

// Both bounds are inclusive. w and h may have been overwritten even when this returns false, so
// the caller must not go on with them.
bool parse_size(const std::string& s, int& w, int& h) {
    char x = 0;
    char rest = 0;
    // Exactly three conversions: "800x360" gives three, "800x" two, and "800x360p" four, because
    // rest catches whatever follows the height.
    return std::sscanf(s.c_str(), "%d%c%d%c", &w, &x, &h, &rest) == 3 && (x == 'x' || x == 'X') &&
           w >= kPlotMinWidth && h >= kPlotMinHeight && w <= kPlotMaxSide && h <= kPlotMaxSide;
}

int plot(const std::vector<std::string>& args, std::string& out, std::string& err) {
    Parsed p;
    std::string problem;
    // --arm is refused without --tip, since the arm's joints are used only for the tip's plot and
    // the option would be silently ignored.
    if (!parse(args, {"--tip"}, {"-o", "--size", "--arm", "--servo"}, p, problem) || !p.has("-o") ||
        (p.has("--arm") && !p.has("--tip")))
        return usage_error(err,
                           !problem.empty() ? problem : !p.has("-o") ? "-o FILE.png is missing" : "--arm goes with --tip",
                           self("plot").usage);
    int w = kPlotWidth, h = kPlotHeight;
    if (p.has("--size") && !parse_size(p.get("--size"), w, h))
        return usage_error(err,
                           "--size wants WxH from " + std::to_string(kPlotMinWidth) + "x" +
                               std::to_string(kPlotMinHeight) + " to " + std::to_string(kPlotMaxSide) + "x" +
                               std::to_string(kPlotMaxSide),
                           self("plot").usage);
    ServoMap map = default_servo_map();
    ServoProtocol protocol = kAllServoProtocols[0];
    if (!servo_settings(p, map, protocol, err)) return 1;
    JointTable table;
    // Without --tip the arm file is not read, so a bad one cannot stop the plot.
    if (p.has("--tip") && !arm_table(p, table, err)) return 1;
    LoadedSequence s;
    if (!load(p.files[0], s, err)) return 1;
    list_problems(p.files[0], s, err, kLineFileMaxErrors);
    std::string title = p.files[0];
    // Only the file's own name, without its folders, goes into the picture.
    title = title.substr(title.find_last_of('/') + 1);
    ArmPath arm;
    const ServoRun run = p.has("--servo") ? servo_run(s.poses, map, protocol) : ServoRun{};
    // Refers to run and map by reference, so both must live until plot_sequence has returned.
    // Without --servo, arm stays empty and run is a default one.
    if (p.has("--servo")) arm = [&](int axis, double t) { return arm_value_at(run, map, axis, t); };
    RgbImage image = plot_sequence(s.poses, w, h, title, arm, run.settled_s);
    // The tip's plot has the same width, so the two stack evenly, and five ninths of the height:
    // 360 gives 200, or kPlotMinHeight if that is more.
    if (p.has("--tip")) image = stacked(image, plot_tip(s.poses, table, w, std::max(kPlotMinHeight, h * 5 / 9)));
    std::string why;
    if (!write_png(p.get("-o"), image, &why)) return cannot_write(err, p.get("-o"), why);
    (void)out;
    return 0;
}

std::string general_help() {
    std::string s = std::string("usage: ") + kTool + " COMMAND ...\n\nSequence files (NAME.men) outside the program.\n\n";
    // Wrapped at 80 columns, a command's first line indented by two spaces and the rest by six.
    for (const Command& c : kCommands) s += indented_text(std::string(kTool) + " " + c.usage, 80, "  ", "      ");
    s += std::string("\n") + kTool + " COMMAND --help tells more; " + kTool + " --version gives the\n"
         "version. See " + kTool + "(1).\n";
    return s;
}

}  // namespace

int run_seq(const std::vector<std::string>& args, std::string& out, std::string& err) {
    if (args.empty()) {
        // Help nobody asked for goes to err with status 2; asked for with --help, the same text
        // goes to out with status 0.
        err += general_help();
        return 2;
    }
    const std::string& first = args[0];
    if (first == "--help" || first == "-h") {
        out += general_help();
        return 0;
    }
    if (first == "--version") {
        // The version is joined to its neighbours by the compiler, so the macro has to be a string
        // literal.
        out += std::string(kTool) + " " ARMPANEL_VERSION "\n";
        return 0;
    }
    const Command* c = find(first);
    if (!c) {
        err += std::string(kTool) + ": unknown command " + escaped(first) + "\n" + general_help();
        return 2;
    }
    // Looked for before the command runs, so --help wins over other mistakes on the line and
    // nothing is read or written. After "--" it is a file name.
    for (std::size_t i = 1; i < args.size() && args[i] != "--"; ++i)
        if (args[i] == "--help" || args[i] == "-h") {
            out += std::string("usage: ") + kTool + " " + c->usage + "\n\n" + c->help + "\n";
            return 0;
        }
    const int status = c->run(args, out, err);
    // Must come after run, as the notes have to hold while the command writes; the returns above
    // have run no command and so have nothing to forget.
    forget_input_files();  // the command is over: what it read is no longer kept from writes
    return status;
}

// err is taken by value so that a failed write of out can be added to it before it is printed.
int print_seq(int status, const std::string& out, std::string err, std::FILE* to_out, std::FILE* to_err) {
    // Cleared first, so that an old error is not given as the reason when the write sets none.
    errno = 0;
    const bool whole = std::fwrite(out.data(), 1, out.size(), to_out) == out.size();
    // Saved at once, as the flush may change errno.
    const int write_error = errno;
    errno = 0;
    // Output is buffered, so a full disk may show only here; a command whose output was lost must
    // not end with status 0.
    const bool flushed = std::fflush(to_out) == 0 && !std::ferror(to_out);
    // The reason belongs to the step that failed: the write if it came up short, else the flush.
    const int error = whole ? errno : write_error;
    // Replaces the command's own status with 1, and falls back on "short write" when no reason was
    // set.
    if (!whole || !flushed) status = cannot_write(err, "standard output", error ? std::strerror(error) : "short write");
    // Last, so that it includes a failure to write out.
    std::fwrite(err.data(), 1, err.size(), to_err);
    return status;
}

}  // namespace armpanel
