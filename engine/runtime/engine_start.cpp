// The engine's start: each piece of the project checked and loaded in order, then the
// interface's entry run on the loop.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/utf8_path.h"
#include "raster/unicode_data.h"
#include "runtime/engine.h"
#include "runtime/engine_impl.h"
#include "runtime/library_loader.h"
#include "runtime/project_check.h"

namespace runtime {

namespace {

std::string joinPath(const std::string& directory, const std::string& relative) {
    const auto path = std::filesystem::u8path(directory) / std::filesystem::u8path(relative);
    return common::utf8Path(path.lexically_normal());
}

common::Unexpected<StartFailure> failureOf(StartProblem problem, const std::string& path, std::string detail) {
    StartFailure failure;
    failure.problem = problem;
    const auto full = std::filesystem::u8path(path);
    failure.path = path;
    failure.name = common::utf8Path(full.filename());
    failure.container = common::utf8Path(full.parent_path().filename());
    failure.detail = std::move(detail);
    return common::Unexpected(std::move(failure));
}

// The presence check's failure, said as the engine's.
common::Unexpected<StartFailure> engineFailure(StartFailure failure) {
    failure.detail = "engine: " + failure.detail;
    return common::Unexpected(std::move(failure));
}

StartProblem problemOf(LoadFailure failure) {
    switch (failure) {
        case LoadFailure::missing:
            return StartProblem::fileMissing;
        case LoadFailure::dependencyMissing:
            return StartProblem::dependencyMissing;
        case LoadFailure::locked:
            return StartProblem::fileLocked;
        case LoadFailure::notALibrary:
            return StartProblem::notALibrary;
        case LoadFailure::noEntry:
        case LoadFailure::wrongAbiVersion:
        case LoadFailure::relativePath:
            return StartProblem::wrongLibrary;
    }
    return StartProblem::notALibrary;
}

}  // namespace

common::Result<std::unique_ptr<Engine>, StartFailure> Engine::create(const Project& project,
                                                                     const EngineOptions& options,
                                                                     EngineEmbedder& embedder) {
    if (options.executableDirectory.empty()) {
        return startFailure(StartProblem::executableUnknown, "engine: no executable directory given");
    }
    const std::string& base = options.executableDirectory;
    auto impl = std::make_unique<Impl>(options, embedder);

    // Each piece's presence is checked just before it loads, so the first absent folder on its
    // way is the one named.
    const std::string fontFolder = joinPath(project.assetsPath, "fonts");
    if (auto present = checkPiecePresent(base, fontFolder, PieceKind::folder); !present.ok()) {
        return engineFailure(std::move(present).error());
    }
    const std::string fontDirectory = joinPath(base, fontFolder);
    // Found now, each read and checked when text first needs it: the start reads only the faces
    // the first frame draws with.
    const auto bundled = impl->fonts.findBundledFonts(fontDirectory);
    if (!bundled.ok()) {
        // Each file's own reason stays out of the message: the folder is what the user can mend.
        return failureOf(StartProblem::noUsableFont, fontDirectory,
                         "engine: no font could be loaded from '" + fontDirectory + "'");
    }
    // The faces there draw for the others; the debug output says which are missing, or refused
    // once they are read.
    if (!bundled->empty()) embedder.log("engine: some bundled fonts did not load: " + *bundled);
    impl->fonts.setRefusedFaceHandler(
        [&embedder](const std::string& reason) { embedder.log("engine: a font did not load: " + reason); });
    if (auto present = checkPiecePresent(base, project.unicodeDataPath, PieceKind::file); !present.ok()) {
        return engineFailure(std::move(present).error());
    }
    const std::string unicodePath = joinPath(base, project.unicodeDataPath);
    auto unicode = raster::UnicodeData::load(unicodePath);
    if (!unicode.ok()) return failureOf(StartProblem::fileDamaged, unicodePath, "engine: " + unicode.error());
    impl->unicode = std::move(unicode).value();

    EngineAppMainFn main = nullptr;
    std::string libraryPath;
    if (options.linkedApp.main || options.linkedApp.abiVersion) {
        if (!options.linkedApp.main || !options.linkedApp.abiVersion) {
            return startFailure(StartProblem::wrongLibrary,
                                "engine: the linked interface lacks its entry or its ABI version function");
        }
        const auto linked = checkInterfaceEntries("the linked interface", options.linkedApp.abiVersion,
                                                  options.linkedApp.main, ENGINE_APP_MAIN_SYMBOL);
        if (!linked.ok()) return startFailure(problemOf(linked.error().kind), "engine: " + linked.error().message);
        main = *linked;
    } else {
        if (auto present = checkPiecePresent(base, project.libraryPath, PieceKind::file); !present.ok()) {
            return engineFailure(std::move(present).error());
        }
        libraryPath = joinPath(base, project.libraryPath);
        LoadResult loaded = project.entrypoint.empty() ? loadInterfaceLibrary(libraryPath)
                                                       : loadInterfaceLibrary(libraryPath, project.entrypoint);
        if (!loaded.ok()) {
            return failureOf(problemOf(loaded.error().kind), libraryPath, "engine: " + loaded.error().message);
        }
        impl->library = *loaded;
        main = impl->library.main;
    }

    if (options.loopMode == LoopMode::ownThread) impl->loop.startThread();

    // The call owns what the entry is given: an entry that outlasts its limit still reads it.
    struct EntryCall {
        std::vector<std::string> arguments;
        std::vector<const char*> argv;
        std::int32_t status = 0;
    };
    auto call = std::make_shared<EntryCall>();
    call->arguments = project.arguments;
    call->argv.reserve(call->arguments.size() + 1);
    for (const auto& argument : call->arguments) call->argv.push_back(argument.c_str());
    call->argv.push_back(nullptr);
    Impl* raw = impl.get();
    const std::optional<std::chrono::milliseconds> entryLimit =
        options.loopMode == LoopMode::ownThread ? options.entryLimit : std::nullopt;
    const bool returned = raw->runOnLoop(
        [raw, main, call] {
            call->status = main(raw->functionTable.api(), static_cast<std::int32_t>(call->arguments.size()),
                                call->argv.data(), &raw->callbacks);
            // A failed start never gets onShutdown: nothing may reach the interface any more.
            raw->started = call->status == 0;
            raw->shutDown = call->status != 0;
        },
        entryLimit);
    if (!returned) {
        abandonStuckEngine(std::move(impl));
        const std::string detail = "engine: the interface's entry did not return within " +
                                   std::to_string(entryLimit->count()) + " ms";
        if (libraryPath.empty()) return startFailure(StartProblem::interfaceDrewNothing, detail);
        return failureOf(StartProblem::interfaceDrewNothing, libraryPath, detail);
    }
    const std::int32_t status = call->status;
    if (status != 0) {
        const std::string detail = "engine: the interface's entry failed with code " + std::to_string(status);
        if (libraryPath.empty()) return startFailure(StartProblem::interfaceFailed, detail);
        return failureOf(StartProblem::interfaceFailed, libraryPath, detail);
    }
    return std::unique_ptr<Engine>(new Engine(std::move(impl)));
}

}  // namespace runtime
