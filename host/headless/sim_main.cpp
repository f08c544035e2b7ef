// derrix-sim: the whole game on the headless host, driven by a script, with a
// virtual clock, a sound log and a phase trace. It plays where the game would
// (host/common/data_folder.h); the files named on its command line and in its
// script are taken from the folder it was started in.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "game/game.h"
#include "host/common/data_folder.h"
#include "player/autoplay.h"
#include "host/headless/headless_host.h"
#include "host/headless/script.h"
#include "host/headless/sim_replay.h"
#include "services/program_exit.h"

namespace {

const char* usage =
    "usage: derrix-sim [options]\n"
    "  --script FILE       input commands, one a line (wait, key, click, rclick, move, shot)\n"
    "  --time HH:MM:SS     starting time of day (default 12:00:00)\n"
    "  --date MM-DD-YYYY   the date (default 03-01-1991)\n"
    "  --seed N            the random generator's starting state\n"
    "  --max-seconds N     end after N seconds of virtual time\n"
    "  --sound-log FILE    one line per tone, note, rest and beep\n"
    "  --trace FILE        one line per phase change\n"
    "  --autoplay          the automatic player plays, one line per game on standard output\n"
    "  --games N           with --autoplay: games to play before answering N to \"play again\" (default 1)\n"
    "  --last-level N      with --autoplay: lay no more pieces after level N, so each game ends soon after it\n"
    "  --record FILE       write the run as a replay file\n"
    "  --replay FILE       play a replay file back (in a scratch folder, with this folder's pictures)\n"
    "  --verify            with --replay: exit 0 only when the replay ends as recorded\n"
    "  --shot-at S FILE    the displayed page at S seconds of virtual time, as a PNG\n"
    "Without --max-seconds the run ends when the script runs out (with --autoplay, when the games are over).\n"
    "Plays in the current folder when it holds DERRIX.OV1 and DERRIX.OV2, else in\n"
    "${XDG_DATA_HOME:-~/.local/share}/derrix with the installed pictures, as derrix does.\n";

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace derrix;
    HeadlessHost host;
    std::string script, soundLogPath, tracePath;
    std::uint64_t seed = 0;
    bool seeded = false, limited = false, autoplay = false;
    int games = 1;
    int lastLevel = 0;
    SimReplay replay;
    bool pinned = false;  // an option that a replay file gives for itself was given
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "derrix-sim: " << arg << " needs a value\n" << usage;
                std::exit(2);
            }
            return argv[++i];
        };
        // Recording and replaying.
        try {
            if (replay.takeOption(arg, value)) continue;
        } catch (const ReplayError& e) {
            std::cerr << "derrix-sim: " << e.what() << "\n";
            return 2;
        }
        if (arg == "--script" || arg == "--time" || arg == "--date" || arg == "--seed" || arg == "--max-seconds" ||
            arg == "--autoplay") {
            pinned = true;
        }
        if (arg == "--help") {
            std::cout << usage;
            return 0;
        } else if (arg == "--script") {
            const std::string path = value();
            if (!readFile(path, script)) {
                std::cerr << "derrix-sim: cannot read " << path << "\n";
                return 2;
            }
        } else if (arg == "--time") {
            int h = 0, m = 0, s = 0;
            if (std::sscanf(value().c_str(), "%d:%d:%d", &h, &m, &s) != 3 || h < 0 || h > 23 || m < 0 ||
                m > 59 || s < 0 || s > 59) {
                std::cerr << "derrix-sim: --time takes HH:MM:SS\n";
                return 2;
            }
            host.setStartTimeOfDay((h * 3600LL + m * 60 + s) * 1000000);
        } else if (arg == "--date") {
            Date d;
            if (std::sscanf(value().c_str(), "%d-%d-%d", &d.month, &d.day, &d.year) != 3 || d.month < 1 ||
                d.month > 12 || d.day < 1 || d.day > 31 || d.year < 0 || d.year > 9999) {
                std::cerr << "derrix-sim: --date takes MM-DD-YYYY\n";
                return 2;
            }
            host.setDate(d);
        } else if (arg == "--seed") {
            seed = std::strtoull(value().c_str(), nullptr, 10);
            seeded = true;
        } else if (arg == "--max-seconds") {
            const double s = std::strtod(value().c_str(), nullptr);
            if (!(s > 0)) {
                std::cerr << "derrix-sim: --max-seconds takes a positive number\n";
                return 2;
            }
            host.setLimit(static_cast<std::uint64_t>(s * 1e6));
            limited = true;
        } else if (arg == "--sound-log") {
            soundLogPath = value();
        } else if (arg == "--trace") {
            tracePath = value();
        } else if (arg == "--autoplay") {
            autoplay = true;
        } else if (arg == "--games") {
            games = std::atoi(value().c_str());
            if (games < 1) {
                std::cerr << "derrix-sim: --games takes a positive number\n";
                return 2;
            }
        } else if (arg == "--last-level") {
            lastLevel = std::atoi(value().c_str());
            if (lastLevel < 1) {
                std::cerr << "derrix-sim: --last-level takes a positive number\n";
                return 2;
            }
        } else {
            std::cerr << "derrix-sim: unknown option " << arg << "\n" << usage;
            return 2;
        }
    }

    if (replay.replaying() && pinned) {
        std::cerr << "derrix-sim: --replay takes its input, clock, date and seed from the file: it cannot be "
                     "combined with --script, --time, --date, --seed, --max-seconds or --autoplay\n";
        return 2;
    }

    std::ofstream soundLog, trace;
    if (!soundLogPath.empty()) {
        soundLog.open(soundLogPath);
        if (!soundLog) {
            std::cerr << "derrix-sim: cannot write " << soundLogPath << "\n";
            return 2;
        }
        host.setSoundLog(&soundLog);
    }
    if (!tracePath.empty()) {
        trace.open(tracePath);
        if (!trace) {
            std::cerr << "derrix-sim: cannot write " << tracePath << "\n";
            return 2;
        }
    }
    std::uint64_t scriptEnd = 0;
    try {
        scriptEnd = scheduleScript(host, script);
    } catch (const ScriptError& e) {
        std::cerr << "derrix-sim: " << e.what() << "\n";
        return 2;
    }
    // Without a limit the run ends with the script: after its last command and its last wait.
    if (!limited && !autoplay && !replay.replaying()) {
        if (scriptEnd > 0) {
            host.setLimit(scriptEnd);
        } else {
            host.endWhenActionsRunOut(true);
        }
    }

    enterDataFolder("derrix-sim", argv[0]);

    AutoPlayer::Options playerOptions;
    playerOptions.games = games;
    playerOptions.lastLevel = lastLevel;
    playerOptions.seed = seeded ? seed + 1 : 1;
    AutoPlayer player(host, playerOptions);
    int gameNumber = 0;
    if (autoplay) {
        if (!player.ready()) {
            std::cerr << "derrix-sim: the automatic player cannot read DERRIX.OV2\n";
            return 2;
        }
        player.onGameEnd([&](const AutoplayGame& g) {
            std::printf("game %d seed=%s level=%d score=%lld rounds=%d bonus=%d virtual=%.1f end=%s\n", ++gameNumber,
                        seeded ? std::to_string(seed).c_str() : "none", g.level, g.score, g.roundsWon,
                        g.bonusRounds, static_cast<double>(g.endMicros) / 1e6, g.ending.c_str());
            std::fflush(stdout);
        });
        player.attach();
    }

    Machine machine(host);
    GameState state;
    if (seeded) state.random.state = seed;
    if (const std::string why = replay.prepare(host, machine, state); !why.empty()) {
        std::cerr << "derrix-sim: " << why << "\n";
        return 2;
    }
    PhaseTrace tracer = [&](const char* phase, const GameState& s) {
        replay.phase(host.nowMicros(), phase, s);
        if (trace.is_open()) {
            char line[256];
            std::snprintf(line, sizeof line, "%.3f %s level=%d score=%.0f scoreToReach=%.0f bonusRound=%d speed=%d",
                          static_cast<double>(host.nowMicros()) / 1e6, phase, s.level, s.score, s.scoreToReach,
                          s.bonusRound ? 1 : 0, s.speed);
            trace << line << '\n';
        }
    };
    try {
        runGame(machine, state, tracer);
    } catch (const ProgramExit& e) {
        if (autoplay) player.finish();
        const std::optional<int> verdict = replay.finish(host.nowMicros(), !host.limitReached(), state);
        if (trace.is_open()) {
            char line[64];
            std::snprintf(line, sizeof line, "%.3f %s", static_cast<double>(host.nowMicros()) / 1e6,
                          host.limitReached() ? "end" : "exit");
            trace << line << '\n';
        }
        if (verdict) return *verdict;
        return host.limitReached() ? 0 : e.status;
    } catch (const ScriptError& e) {
        std::cerr << "derrix-sim: " << e.what() << "\n";
        return 2;
    }
    return 0;
}
