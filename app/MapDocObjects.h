#pragma once
// The object-file commands of the document, by command id, and what they share with the dialogs.
#include <optional>
#include <string>

#include "platform/win/Array.h"
#include "platform/win/Types.h"

class CMapDoc;
namespace winui {
class CommandRouter;
}

namespace objcmd {
constexpr UINT kOpenMob = 32771;
constexpr UINT kSaveMob = 32775;
constexpr UINT kSaveMobAs = 32774;
constexpr UINT kSaveMobj = 32778;
constexpr UINT kLoadMobj = 32779;
constexpr UINT kCopyObject = 32799;
constexpr UINT kPasteObject = 32800;
constexpr UINT kDeleteObject = 32776;
constexpr UINT kUndo = 32794;
constexpr UINT kScriptEdit = 32788;
}  // namespace objcmd

// Gives the router the document's object-file commands and the ten object draw switches.
void RouteObjectCommands(winui::CommandRouter& router, CMapDoc* doc);

// The text of a script section, header left out: unscrambled when the section is scrambled
// (first word 0xACCEECCB, 12-byte header with the seed), as it lies otherwise (8-byte header).
// The text ends where the length word or the section ends, whichever comes first. Nothing for a
// section too short for its own header.
std::optional<std::string> ScriptTextOf(const CByteArray& section);
