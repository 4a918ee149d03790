#pragma once

// The file names of the program and its two tools in the program folder.
namespace ToolNames {
inline constexpr char16_t MainProgram[] = u"sortilo";
inline constexpr char16_t Updater[] = u"RDPKUpdate";
inline constexpr char16_t SpeechRepair[] = u"dwlTTSrepair";
// The folder of espeak-ng voice data the speech repair unpacks; the speech engine uses it when present.
inline constexpr char16_t SpeechData[] = u"espeak-ng-data";
// Inside it, written by the speech repair: the version and date of the manifest it installed.
inline constexpr char16_t SpeechDataVersion[] = u"espeak-ng-data/sortilo-repair-version.txt";
// The word that makes a tool start its work at once, and the switch that names the process to wait for.
inline constexpr char16_t AutoSwitch[] = u"auto";
inline constexpr char16_t PidSwitch[] = u"--pid=";
} // namespace ToolNames
