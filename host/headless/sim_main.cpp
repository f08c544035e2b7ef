// derrix-sim: the whole game on the headless host, driven by a script, the
// automatic player or a replay, with a virtual clock, a sound log and a phase
// trace. It plays where the game would (host/common/data_folder.h); the files
// named on its command line and in its script are taken from the folder it
// was started in.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "host/common/data_folder.h"
#include "host/headless/headless_host.h"
#include "host/headless/script.h"
#include "host/headless/sim_options.h"
#include "host/headless/sim_replay.h"
#include "player/autoplay.h"
#include "services/program_exit.h"

namespace {

// Runs the game once on the headless host. The options are parsed, the script, sound log and trace
// are opened from the starting folder, and the script is scheduled. The program then enters its
// data folder, attaches the automatic player and the replay, and runs the game until ProgramExit.
// Setup errors exit with 2; otherwise the result is a replay verdict, 0 for a stop at the limit,
// or the program's own status.
bool readFile(const std::string& path, std::string& text) {
    // Binary mode keeps the bytes as they are; scheduleScript strips any carriage returns itself.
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
    SimOptions options;
    try {
        options = parseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const OptionError& e) {
        std::cerr << "derrix-sim: " << e.what() << "\n" << simUsage;
        return 2;
    }
    if (options.help) {
        std::cout << simUsage;
        return 0;
    }
    HeadlessHost host;
    std::string script;
    // With no --script, `script` stays empty and schedules nothing.
    if (!options.scriptPath.empty() && !readFile(options.scriptPath, script)) {
        std::cerr << "derrix-sim: cannot read " << options.scriptPath << "\n";
        return 2;
    }
    if (options.startTimeMicros) host.setStartTimeOfDay(*options.startTimeMicros);
    if (options.date) host.setDate(*options.date);
    if (options.limitMicros) host.setLimit(*options.limitMicros);
    const std::string& soundLogPath = options.soundLogPath;
    const std::string& tracePath = options.tracePath;
    const bool seeded = options.seed.has_value(), limited = options.limitMicros.has_value();
    const bool autoplay = options.autoplay;
    const std::uint64_t seed = options.seed.value_or(0);
    const int games = options.games;
    SimReplay replay;
    replay.configure(options);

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
        // Scheduled before entering the data folder, since shot names are made absolute against
        // the current folder as they are read.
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
    playerOptions.lastLevel = options.lastLevel;
    // Seed 41 gives the player 42, and any unseeded run gives it 1.
    playerOptions.seed = seeded ? seed + 1 : 1;
    AutoPlayer player(host, playerOptions);
    int gameNumber = 0;
    if (autoplay) {
        if (!player.ready()) {
            std::cerr << "derrix-sim: the automatic player cannot read DERRIX.OV2\n";
            return 2;
        }
        player.onGameEnd([&](const AutoplayGame& g) {
            // gameNumber counts finished games from 1; the seed prints as none without --seed.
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
    // Runs after the seed is set, so a replay can put its own in place, and only after the data
    // folder is entered.
    if (const std::string why = replay.prepare(host, machine, state); !why.empty()) {
        std::cerr << "derrix-sim: " << why << "\n";
        return 2;
    }
    PhaseTrace tracer = [&](const char* phase, const GameState& s) {
        // Every phase reaches the replay, for recording and checking, whether or not a trace file
        // is open.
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
        // exited is true when the program left by itself, and false when the host's limit stopped
        // it.
        const std::optional<int> verdict = replay.finish(host.nowMicros(), !host.limitReached(), state);
        if (trace.is_open()) {
            char line[64];
            std::snprintf(line, sizeof line, "%.3f %s", static_cast<double>(host.nowMicros()) / 1e6,
                          host.limitReached() ? "end" : "exit");
            trace << line << '\n';
        }
        if (verdict) return *verdict;
        // A stop at the limit counts as success; otherwise the program's own exit status passes
        // through.
        return host.limitReached() ? 0 : e.status;
    } catch (const ScriptError& e) {
        // Shot actions that cannot write their file throw this during the run.
        std::cerr << "derrix-sim: " << e.what() << "\n";
        return 2;
    }
    return 0;
}
