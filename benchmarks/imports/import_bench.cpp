// "导入" of ten years of jrnl, one entry a day: how long from the chosen
// export to every note written, plain and encrypted, beside the goals.
// Prints figures; judges nothing.
//
//   import_bench.exe [entries] [rounds]
//
// The work is the import's own, on the real platform: the export read and
// parsed, then the notes written in the journal's batches, each whole under
// a name of the writer's own and then renamed to a free name without
// replacing, sealed with CNG when encrypted. The open dialog
// before it and the summary box after it are the user's time, not the
// import's. The key is derived once beforehand, as the unlock has done.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "app/dates.h"
#include "imports/export_files.h"
#include "imports/import_writer.h"
#include "platform/win32/system_text.h"
#include "platform/win32/win32_backend.h"
#include "vault/key_block.h"
#include "vault/vault.h"
#include "benchmarks/win32_timing.h"

namespace {

using bench::now;

// The journal's batch: one worker round trip per this many notes.
constexpr std::size_t kBatch = 50;

// A day's entry in the UTF-8 of a jrnl export, JSON-escaped: sentences a
// diary holds, chosen by the day, to about `bytes`.
std::string bodyFor(int day, std::size_t bytes) {
    static const std::vector<std::string> sentences = {
        "今天天气晴朗，去公园散步，看见湖边的柳树发了新芽。", "下午读了一本书，讲的是一个人在山里住了一年。",
        "晚上和朋友吃饭，聊到很晚才回家。", "Went for a run in the park before breakfast.",
        "Read a chapter of the \\\"novel\\\"; the ending surprised me.", "学会了做红烧肉，味道还可以 \xF0\x9F\x98\x80",
    };
    std::string body;
    for (unsigned seed = static_cast<unsigned>(day) * 2654435761u; body.size() < bytes; seed = seed * 1103515245u + 12345u) {
        body += sentences[(seed >> 16) % sentences.size()];
        if ((seed >> 8) % 4 == 0) body += "\\n";
    }
    return body;
}

std::string jrnlExport(int entries, const inkmoss::Date& today) {
    std::string json = "{\"tags\": {\"@walk\": 12}, \"entries\": [\n";
    const int last = inkmoss::dayNumber(today);
    for (int n = 0; n < entries; ++n) {
        const int day = last - n;
        json += (n ? ",\n" : "");
        json += "{\"title\": \"第" + std::to_string(n + 1) + "天\", \"body\": \"" + bodyFor(day, 1200) + "\", \"date\": \"" +
                inkmoss::dateText(inkmoss::fromDayNumber(day)) + "\", \"time\": \"21:40\", \"tags\": [\"@walk\"], " +
                "\"starred\": " + (n % 7 ? "false" : "true") + "}";
    }
    return json + "\n]}\n";
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Run {
    double ms = 0;
    int written = 0;
};

Run importOnce(inkmoss::Win32Backend& backend, const inkmoss::Text& exportPath, const inkmoss::Text& folder,
               const inkmoss::imports::Seal& seal) {
    std::error_code left;
    std::filesystem::remove_all(std::filesystem::path(inkmoss::wide(folder)), left);
    std::filesystem::create_directories(std::filesystem::path(inkmoss::wide(folder)));
    Run run;
    const double start = now();
    const inkmoss::imports::ExportFile file = inkmoss::imports::readExportFile(
        backend, exportPath, [&backend](std::string_view zone, std::int64_t utc) { return backend.zoneOffsetMinutes(zone, utc); });
    const std::span<const inkmoss::imports::ImportedNote> notes(file.reading.notes);
    inkmoss::imports::NoteWriter writer(folder, file.fileDay, seal);
    for (std::size_t next = 0; next < notes.size(); next += kBatch)
        run.written += writer.write(backend, notes.subspan(next, std::min(kBatch, notes.size() - next)));
    writer.finish(backend);
    run.ms = now() - start;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    const int entries = argc > 1 ? std::atoi(argv[1]) : 3650;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring dir = std::wstring(temp) + L"inkmoss-import-bench-" + std::to_wstring(entries);
    const inkmoss::Text run = inkmoss::narrow(dir);
    std::error_code left;
    std::filesystem::remove_all(dir, left);
    std::filesystem::create_directories(dir);

    inkmoss::Win32Backend backend(run);
    const std::string json = jrnlExport(entries, backend.today());
    const inkmoss::Text exportPath = run + "\\jrnl.json";
    std::ofstream(std::filesystem::path(inkmoss::wide(exportPath)), std::ios::binary) << json;

    // The program's own cost: the unlock has paid it before any import.
    const auto created = inkmoss::Vault::create(backend.crypto(), "benchmark", inkmoss::Vault::kCost);
    if (!created) return 1;
    inkmoss::Vault vault(backend.crypto(), inkmoss::Vault::kCost);
    vault.adopt(created->key);

    struct Case {
        const char* name;
        inkmoss::imports::Seal seal;
        double goalMs;
    };
    const Case cases[] = {{"plain", nullptr, 5000}, {"encrypted", vault.sealer(), 10000}};
    std::printf("jrnl import, %d entries, %.1f MiB of export, median of %d rounds\n", entries,
                static_cast<double>(json.size()) / (1 << 20), rounds);
    int status = 0;
    for (const Case& c : cases) {
        std::vector<double> times;
        int written = 0;
        for (int round = 0; round < rounds; ++round) {
            const Run once = importOnce(backend, exportPath, run + "\\" + c.name, c.seal);
            times.push_back(once.ms);
            written = once.written;
        }
        // Fewer notes than entries is no figure at all.
        if (written != entries) status = 1;
        std::printf("%-10s %8.0f ms  goal %6.0f ms  %d of %d notes written\n", c.name, median(times), c.goalMs, written,
                    entries);
    }
    std::filesystem::remove_all(dir, left);
    return status;
}
