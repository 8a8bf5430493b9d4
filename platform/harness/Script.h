#pragma once
// A parsed journey script: what each line asks the scripted driver to do. Words are kept as the
// script wrote them; the parser has already checked their number and that numbers are numbers.

#include <string>
#include <vector>

namespace pw {

enum class ScriptCommand {
  Screen,         // screen NAME
  Press,          // press CALLBACK [ARG]
  Tap,            // tap NODE
  Pick,           // pick N [LIST]
  Slot,           // slot N [CALLBACK]
  DragBy,         // drag NODE DX DY
  DragTo,         // drag NODE to NODE2
  Type,           // type "TEXT"
  Enter,          // enter
  Back,           // back
  Wait,           // wait SECONDS
  Frames,         // frames N
  Expect,         // expect NODE shown|hidden|missing
  ExpectText,     // expect-text NODE "TEXT"
  ExpectFiles,    // expect-files DIR N
  ExpectGallery,  // expect-gallery EXT N
  Shot,           // shot FILE
  Tree,           // tree FILE
  ExpectShot,     // expect-shot FILE
  Restart,        // restart
};

struct ScriptStep {
  int line = 0;
  ScriptCommand command = ScriptCommand::Frames;
  std::string source;              // the line as written, without its comment
  std::vector<std::string> words;  // the arguments, quotes removed
  double number = 0;               // wait: seconds; frames, pick, slot, expect-*: the count
};

struct Script {
  std::string file;  // as named on the command line, for messages
  std::vector<ScriptStep> steps;
};

}  // namespace pw
