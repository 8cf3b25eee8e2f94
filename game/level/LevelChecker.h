#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sp::game {

/// One fault in the scene data, said where a level designer finds it.
struct LevelProblem {
    std::string file;     ///< the scene file
    std::string object;   ///< path of the object ("ComicShelf/AITarget"; a template's copy reads
                          ///< `template "customer": Customer/Bubble`); empty for the file itself
    std::string check;    ///< the check that found it (LevelChecker::checkNames)
    std::string message;  ///< what is wrong, and what it does to the game

    /// "file: object: message" (without the object when there is none).
    std::string text() const;
};

/// Reads scene files and reports everything in them that the game's classes rely on but that
/// loading alone does not refuse: ids shared between stations of a class, references left unset,
/// seats and the cashier's spot outside their station's trigger volume, places that nobody can
/// walk to, item kinds with no template, the tutorial's starting pile, timings that are not
/// positive, pads that no purchase ever shows, card shelves that can be bought before any game
/// table, broken pool templates and sprite names that name no picture.
///
/// A file is built as the loader builds it (a file the loader refuses is one problem, naming the
/// file and the JSON location), but nothing runs: no component hook, no frame, no save. Its
/// templates are built beside it, so what a pool would copy is checked too. Navigation is checked
/// on the mesh of every walkable floor and obstacle the file has, switched on or not: the store
/// as it stands once everything is bought.
class LevelChecker {
public:
    /// Every scene file (*.json) of `dir`, in name order, then what ties them together: the
    /// scene loader's list names files of `dir`, the loader scene is there, the level it loads
    /// is a level. Throws std::runtime_error when `dir` is no folder.
    static std::vector<LevelProblem> checkDirectory(const std::string& dir);
    /// One scene file on disk.
    static std::vector<LevelProblem> checkFile(const std::string& path);
    /// A scene document already read; `file` names it in the problems.
    static std::vector<LevelProblem> checkDocument(const nlohmann::json& doc, const std::string& file);
    /// Names of the checks, in the order they run.
    static std::vector<std::string> checkNames();
};

}  // namespace sp::game
