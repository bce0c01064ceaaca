/*
 * Builds the troff source of the game's manual page with man macros. The title line carries the
 * given version, and most sections are fixed text already written with troff escapes. The OPTIONS
 * section comes from the option table: options turns each listed option into a .TP paragraph,
 * formatting its tag with optionTag and its help lines with escape. escape makes plain text print
 * literally, so every piece drawn from the table goes through it.
 */
#include "ManPage.h"

namespace tessary::package {

namespace {

// Text as troff shows it: backslashes and hyphens escaped, no control character at a line start.
std::string escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        // A backslash becomes \e, troff's printable backslash; a hyphen becomes \-, a minus sign,
        // so option names print as typed.
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // A line starting with a dot or an apostrophe would be read as a request; the zero-width \& in
    // front makes it text. Only the start of the whole string is checked, so each call should
    // carry a single output line.
    if (out.starts_with('.') || out.starts_with('\'')) out.insert(0, "\\&");
    return out;
}

// "--data DIR" -> options in bold, their values in italics.
std::string optionTag(std::string_view tag) {
    std::string out;
    while (!tag.empty()) {
        // Words are split at single spaces; for "-d, --data DIR" this gives \fB\-d\fR, then
        // \fB\-\-data\fR and \fIDIR\fR.
        const std::size_t space = tag.find(' ');
        std::string_view word = tag.substr(0, space);
        // With no space left, this word is the last and the loop ends.
        tag = space == std::string_view::npos ? std::string_view{} : tag.substr(space + 1);
        // A trailing comma is taken off before escaping and put back after \fR, so it prints in
        // the normal font.
        const bool comma = word.ends_with(',');
        if (comma) word.remove_suffix(1);
        if (!out.empty()) out += ' ';
        out += (word.starts_with('-') ? "\\fB" : "\\fI") + escape(word) + "\\fR";
        if (comma) out += ',';
    }
    return out;
}

// The options --help lists, as .TP paragraphs: the tag, then the description's lines.
std::string options(std::span<const CommandLineOption> table) {
    std::string out;
    for (const CommandLineOption& option : table) {
        // Options left out of --help are left out here too.
        if (!option.listed) continue;
        std::string tag(option.label);
        // A label, when given, is the whole tag; otherwise the tag is the name plus the value,
        // e.g. "--data" and "DIR" give "--data DIR".
        if (tag.empty()) {
            tag = option.name;
            if (!option.value.empty()) tag.append(" ").append(option.value);
        }
        out += ".TP\n" + optionTag(tag) + "\n";
        // Each help line is escaped on its own, so the line-start check in escape applies to every
        // output line.
        for (std::string_view help = option.help; !help.empty();) {
            const std::size_t newline = help.find('\n');
            out += escape(help.substr(0, newline)) + "\n";
            help =
                newline == std::string_view::npos ? std::string_view{} : help.substr(newline + 1);
        }
    }
    return out;
}

}  // namespace

std::string manPage(std::span<const CommandLineOption> table, std::string_view version) {
    std::string page;
    // .TH takes the title, section 6, an empty date, the source with the version, and the manual's
    // name; the version is escaped like any other text.
    page += ".TH TESSARY 6 \"\" \"tessary " + escape(version) + "\" \"Games\"\n";
    // This text already holds troff escapes such as \- and \fB, so it is not passed through
    // escape.
    page += R"(.SH NAME
tessary \- a small real-time 3D game of headbutting figures
.SH SYNOPSIS
.B tessary
[\fIoptions\fR]
.SH DESCRIPTION
Up to four players share one keyboard, walk about a floating stage and headbutt each other
off it; whoever falls too far comes back at their start position.
A camera keeps every figure in view by widening its field of view.
.PP
The scene comes from the script \fBstartup.txt\fR in \fBgfx.bin\fR, sounds and music from
\fBsfx.bin\fR.
A loose file of the same name in the data folder takes precedence over an archive entry.
With no options the game runs as designed.
.SH OPTIONS
)";
    // The generated paragraphs fall between the OPTIONS heading and the KEYS section.
    page += options(table);
    page += R"(.SH KEYS
On the title each player joins (or leaves again) with their headbutt key; the \fBspace
bar\fR starts the game once at least one player has joined, and only those who joined play.
In the game each player has four keys:
.TP
Player 0 (red)
\fBUp arrow\fR walks, \fBLeft\fR and \fBRight arrow\fR turn, \fBDown arrow\fR headbutts.
.TP
Player 1 (blue)
\fBW\fR walks, \fBA\fR and \fBD\fR turn, \fBS\fR headbutts.
.TP
Player 2 (green)
\fBT\fR walks, \fBF\fR and \fBH\fR turn, \fBG\fR headbutts.
.TP
Player 3 (yellow)
\fBI\fR walks, \fBJ\fR and \fBL\fR turn, \fBK\fR headbutts.
.PP
\fBP\fR or \fBPause\fR pauses a round; then \fBP\fR resumes, \fBR\fR plays the round again and
\fBQ\fR goes back to the title.
A headbutt that knocks a player off the stage scores a point if the fall follows within five
seconds; falling off unaided costs a point; the first to five points wins.
\fBEscape\fR goes back from the game to the title screen, and on the title screen quits;
closing the window quits too.
\fBF11\fR or \fBAlt+Enter\fR switches full screen on and off.
.SH GAME CONTROLLERS
A controller connected at any time takes the lowest player number that has none; when it is
disconnected its player stops.
A player answers to its keys and its controller at once:
the left stick or the d\-pad walks (up) and turns (left and right; the stick beyond 35% of
its travel), \fBA\fR, \fBB\fR or \fBX\fR headbutts (and joins on the title), \fBStart\fR
starts the game like the space bar and pauses a round, and \fBBack\fR does what \fBEscape\fR
does (and leaves the pause for the title).
A landed headbutt rumbles: strongly for the one hit, lightly for the one who hit.
.SH FILES
Without \fB\-\-data\fR the game data (\fBgfx.bin\fR, or a loose \fBstartup.txt\fR) is looked
for in these folders, and the first that has it is used:
.IP \(bu 2
the folder of the executable;
.IP \(bu 2
\fI<executable folder>\fB/../share/tessary\fR (an installed copy, wherever it was moved);
.IP \(bu 2
\fB$XDG_DATA_HOME/tessary\fR (by default \fB~/.local/share/tessary\fR);
.IP \(bu 2
each of \fB$XDG_DATA_DIRS/tessary\fR (by default \fB/usr/local/share/tessary\fR and
\fB/usr/share/tessary\fR).
.TP
\fB$XDG_CONFIG_HOME/tessary/controls.txt\fR (by default \fB~/.config/tessary/controls.txt\fR)
Other keys for the players, one line each:
\fBplayer\fR \fIN\fR \fBwalk=\fR\fIKEY\fR \fBleft=\fR\fIKEY\fR \fBright=\fR\fIKEY\fR \fBbutt=\fR\fIKEY\fR
with SDL's key names; \fB\-\-write\-controls\fR writes the defaults there.
.TP
\fBgamecontrollerdb.txt\fR in the data folder or in \fB$XDG_CONFIG_HOME/tessary\fR
More controller mappings, in SDL's format.
.SH EXIT STATUS
0 when the game ends normally; non-zero after an error on the command line, or when the
game cannot start.
)";
    return page;
}

}  // namespace tessary::package
