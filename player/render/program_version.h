#pragma once
// The program's name and version as --version, file tags and logs give them.

namespace render {

inline constexpr char ProgramName[] = "Quellarion Player";
inline constexpr char ProgramVersion[] = "1.25";
inline constexpr char ProgramTitle[] = "Quellarion Player 1.25";

}  // namespace render
