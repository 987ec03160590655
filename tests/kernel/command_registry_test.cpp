// The command registry: fixed ids by name in any case, new ids from 59 that
// are never given again, the end of the id range, names cut to their
// fields, lookups by name, short name and id, the first-use step that
// unregisters a command refusing it, the list without the direct macro,
// macro commands, texts and bitmaps of the registering module, and the
// answers of the default procedure.
#include "command_fixture.h"

namespace {

using commandtest::CommandTest;
using commandtest::kernelString;

TEST_F(CommandTest, FixedNamesTakeTheirIdsInAnyCaseAndOthersCountFrom59) {
  struct Case {
    const char* name;
    uint32_t id;
  };
  // Fixed names use up no new number, so the new ones get 59, 60 and 61 although fixed ones are
  // registered between them.
  const Case cases[] = {{"sELECT", 5}, {"FirstNew", 59}, {"exit", 2}, {"SecondNew", 60},
                        {"_extpntlinper", 58}, {"Select", 5}, {"ThirdNew", 61}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandRecord* command = add(c.name);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(sysCmdGetCommandId(command), c.id);
  }
  // A second registration of a name stands behind the first.
  EXPECT_EQ(sysCmdGetCommandId(tvsCmdGetCommandHandle("select")), 5u);
  // Two records now share id 5, "sELECT" and the later "Select"; the lookups by name and by id
  // must agree on the same one. Both records count towards the seven below.
  EXPECT_EQ(tvsCmdGetCommandHandle("select"), sysCmdFindCommandById(5));
  EXPECT_EQ(tvsCmdGetCommandCount(), 7);
}

TEST_F(CommandTest, AfterTheLastIdNewNamesAreRefusedWhileFixedOnesStillRegister) {
  // A registration whose record cannot be had keeps the id it took: with
  // every allocation failing the new ids 59..0xCFFE are used up.
  CommandTableEntry e{kernelString("Filler"), 0, 0, 0, 0, 0, 0, 0, 0, 0, commandtest::scriptedProc};
  // Real records could not use up the range. It has 53188 ids (59 to 53246), while a record holds
  // at least 100 characters of names, so twenty heaps of 64 KB have room for 13107 at most.
  rkHeapFailAfter(nullptr, 0);
  // The same new name each time still takes a fresh id, because only fixed names are tied to one.
  for (uint32_t id = 59; id <= 0xCFFE; ++id) tvsCmdRegisterCommand(nullptr, &e);
  // Allocation must work again before the next registration, so that its refusal can only come
  // from the ids.
  rkHeapFailAfter(nullptr, -1);
  EXPECT_EQ(tvsCmdGetCommandCount(), 0);
  EXPECT_EQ(tvsCmdRegisterCommand(nullptr, &e), nullptr) << "no id is left for a new name";
  CommandRecord* undo = add("Undo");
  ASSERT_NE(undo, nullptr) << "a fixed name still registers";
  EXPECT_EQ(sysCmdGetCommandId(undo), 9u);
}

TEST_F(CommandTest, RecordsFillTwentyHeapsAndThenAreRefused) {
  CommandTableEntry e{kernelString("Many"), 0, 0, 0, 0, 0, 0, 0, 0, 0, commandtest::scriptedProc};
  // The loop below ends at the first refusal; the bound of 100000 only keeps it from running on if
  // none ever comes.
  int made = 0;
  while (tvsCmdRegisterCommand(nullptr, &e) && made < 100000) ++made;
  const int size = static_cast<int>(sizeof(CommandRecord));
  const int heap = 64 * 1024;
  // Each heap holds whole records only, and the rest of it is lost. With 8-byte pointers and a
  // record of 256 bytes, for example, the first heap would take (65536 - 16) / 256 = 255 records
  // and each of the other nineteen 256, which makes 5119.
  EXPECT_EQ(made, (heap - static_cast<int>(2 * sizeof(void*))) / size + 19 * (heap / size))
      << "the first heap also holds the list head";
  // A null owner stands for the kernel, and every command here was registered that way, so this
  // empties the registry.
  sysCmdUnregisterLibrary(nullptr);
  EXPECT_EQ(tvsCmdGetCommandCount(), 0);
  // "Select" has a fixed id, so the refusal comes from the lack of room and not from the ids.
  EXPECT_EQ(add("Select"), nullptr) << "unregistering gives no room back";
}

TEST_F(CommandTest, AnEntryWithoutANameIsRefusedAndTakesNoId) {
  // Three refusals follow: string id 0, a string id whose text is empty, and no entry at all.
  CommandTableEntry noName{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, commandtest::scriptedProc};
  EXPECT_EQ(tvsCmdRegisterCommand(nullptr, &noName), nullptr);
  CommandTableEntry missing{kernelString(""), 0, 0, 0, 0, 0, 0, 0, 0, 0, commandtest::scriptedProc};
  EXPECT_EQ(tvsCmdRegisterCommand(nullptr, &missing), nullptr) << "an empty name";
  EXPECT_EQ(tvsCmdRegisterCommand(nullptr, nullptr), nullptr);
  CommandRecord* first = add("AfterRefusals");
  EXPECT_EQ(sysCmdGetCommandId(first), 59u) << "refused entries take no id";
}

TEST_F(CommandTest, NamesAreCutToTheirFieldsAndFoundByShortName) {
  // Each text is longer than its field: 50 characters are cut to 40, 30 to 20 and 45 to 40. The
  // buffer of 80 is larger than all of them, so the cut seen below was made in the record and not
  // in the copy.
  std::string longName(50, 'N');
  std::string longShort(30, 's');
  std::string longMenu(45, 'm');
  CommandTableEntry e{kernelString(longName), kernelString(longShort), kernelString(longMenu), 'L', 0xB2, 0, 0, 0, 3,
                      0x400, commandtest::scriptedProc};
  CommandRecord* c = tvsCmdRegisterCommand(nullptr, &e);
  ASSERT_NE(c, nullptr);
  char buffer[80];
  ASSERT_EQ(tvsCmdGetCommandName(c, buffer, sizeof buffer), 1);
  EXPECT_EQ(std::string(buffer), std::string(40, 'N'));
  ASSERT_EQ(tvsCmdGetCommandShortName(c, buffer, sizeof buffer), 1);
  EXPECT_EQ(std::string(buffer), std::string(20, 's'));
  uint8_t b1 = 0, b2 = 0;
  ASSERT_EQ(tvsCmdGetCommandMenuInfo(c, buffer, sizeof buffer, &b1, &b2), 1);
  EXPECT_EQ(std::string(buffer), std::string(40, 'm'));
  EXPECT_EQ(b1, 'L');
  EXPECT_EQ(b2, 0xB2);
  EXPECT_EQ(tvsCmdGetCommandHandle(std::string(20, 'S').c_str()), c) << "short name, any case";
  EXPECT_EQ(tvsCmdGetCommandHandle("nothing"), nullptr);
  // The size counts the terminator: 5 gives four characters and still answers 1, while a size of 0
  // answers 0.
  EXPECT_EQ(tvsCmdGetCommandName(c, buffer, 5), 1);
  EXPECT_STREQ(buffer, "NNNN");
  EXPECT_EQ(tvsCmdGetCommandName(c, buffer, 0), 0);
  EXPECT_EQ(tvsCmdGetCommandName(nullptr, buffer, 8), 0);
  EXPECT_EQ(sysCmdGetCommandType(c), 3);
  EXPECT_EQ(sysCmdGetCommandFlags(c), 0x400u);
  EXPECT_EQ(sysCmdGetCommandProc(c), &commandtest::scriptedProc);
  // -1 is kept for "no command", since 0 is an ordinary type, the one add() gives by default.
  EXPECT_EQ(sysCmdGetCommandType(nullptr), -1);
  EXPECT_EQ(sysCmdGetCommandMacroHandle(c), -1) << "not a macro command";
  // Without a menu-text string the menu text is empty.
  CommandRecord* plain = add("Plain");
  ASSERT_EQ(tvsCmdGetCommandMenuInfo(plain, buffer, sizeof buffer, nullptr, nullptr), 1);
  EXPECT_STREQ(buffer, "");
}

TEST_F(CommandTest, AFirstUseAnsweredWithZeroUnregistersAndDropsTheMessage) {
  // Answers 0 to the first-use message only. Any other message would get 1, so a result of 0 from
  // the send below cannot come from this script.
  CommandRecord* refusing = add("Refusing", 0, 0, [](uint32_t m, WPARAM, LPARAM) { return m == 0 ? 0u : 1u; });
  CommandRecord* willing = add("Willing");
  // Read before the send, which takes the command out of the registry.
  uint32_t id = sysCmdGetCommandId(refusing);
  EXPECT_EQ(sysKrnlSendMessage(refusing, 23, nullptr, 0, 0), 0u);
  EXPECT_EQ(take(), std::vector<std::string>{"Refusing:0"}) << "message 23 never arrives";
  EXPECT_EQ(sysCmdFindCommandById(id), nullptr);
  EXPECT_EQ(tvsCmdGetCommandHandle("Refusing"), nullptr);
  // Willing has no script of its own, so the default procedure answers message 0 with 1 and the
  // command stays registered.
  EXPECT_EQ(sysCmdPrepareCommand(willing), 1);
  EXPECT_EQ(sysCmdPrepareCommand(willing), 1);
  EXPECT_EQ(take(), std::vector<std::string>{"Willing:0"}) << "the first use comes once";
  EXPECT_EQ(tvsCmdUnregisterCommand(willing), 1);
  EXPECT_EQ(tvsCmdUnregisterCommand(willing), 0);
  EXPECT_EQ(sysKrnlSendMessage(willing, 23, nullptr, 0, 0), 0u) << "an unregistered command is not called";
  CommandRecord* next = add("Next");
  // Refusing had 59 and Willing 60. Both are unregistered by now, yet the count goes on from
  // there.
  EXPECT_GT(sysCmdGetCommandId(next), id) << "ids are not given again";
}

TEST_F(CommandTest, TheListLeavesOutTheDirectMacro) {
  add("_DirectMacro");
  CommandRecord** list = nullptr;
  // An empty list is still an allocated one, so the caller has to free it even when the count is
  // 0.
  EXPECT_EQ(sysCmdGetCommandList(&list), 0);
  ASSERT_NE(list, nullptr);
  sysCmdFreeCommandList(list);
  CommandRecord* a = add("ListA");
  CommandRecord* b = add("ListB");
  // Three commands are registered but two are listed, in the order of their registration.
  ASSERT_EQ(sysCmdGetCommandList(&list), 2);
  EXPECT_EQ(list[0], a);
  EXPECT_EQ(list[1], b);
  sysCmdFreeCommandList(list);
  // Without a place for the list the answer is -1, which keeps it apart from the 0 of an empty
  // list.
  EXPECT_EQ(sysCmdGetCommandList(nullptr), -1);
}

TEST_F(CommandTest, TablesRegisterEachEntryAndSkipBadOnes) {
  CommandTableEntry entries[] = {
      {kernelString("TableOne"), 0, 0, 0, 0, 0, 0, 0, 0, 0, commandtest::scriptedProc},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, commandtest::scriptedProc},
      {kernelString("TableTwo"), 0, 0, 0, 0, 0, 0, 0, 0, 0, commandtest::scriptedProc},
  };
  // The middle entry has no name and is skipped, yet the answer is 1: it does not tell that every
  // entry was registered. Only a null table or a negative count gives 0, and a count of 0
  // succeeds.
  EXPECT_EQ(sysCmdRegisterTable(nullptr, entries, 3), 1);
  EXPECT_EQ(tvsCmdGetCommandCount(), 2);
  EXPECT_EQ(sysCmdRegisterTable(nullptr, nullptr, 1), 0);
  EXPECT_EQ(sysCmdRegisterTable(nullptr, entries, -1), 0);
  EXPECT_EQ(sysCmdRegisterTable(nullptr, entries, 0), 1);
}

TEST_F(CommandTest, MacroCommandsTakeTheirTextsFromTheInfo) {
  MacroRegInfo info{};
  lstrcpynA(info.name, "MacroOne", sizeof info.name);
  lstrcpynA(info.shortName, "m1", sizeof info.shortName);
  lstrcpynA(info.menuTitle, "Macro title", sizeof info.menuTitle);
  lstrcpynA(info.explanation, "Runs one", sizeof info.explanation);
  info.menuByte1 = 'M';
  info.flags = 0x10;
  EXPECT_EQ(tvsCmdRegisterMacroCommand(nullptr, nullptr), nullptr);
  // The first argument names a macro file. With null the command is made from the info alone; a
  // file that does not compile, as at the end of this test, makes the whole registration fail.
  CommandRecord* c = tvsCmdRegisterMacroCommand(nullptr, &info);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(sysCmdGetCommandType(c), 48);
  EXPECT_EQ(sysCmdGetCommandId(c), 59u);
  EXPECT_EQ(sysCmdGetCommandFlags(c), 0x10u);
  EXPECT_EQ(tvsCmdGetCommandHandle("M1"), c);
  char text[64];
  tvsCmdGetCommandExplain(c, text, sizeof text);
  EXPECT_STREQ(text, "Runs one");
  // A macro command starts with handle 0, where any other command answers -1. Setting a handle
  // gives back the one before it: first 0, then 7.
  EXPECT_EQ(sysCmdGetCommandMacroHandle(c), 0);
  EXPECT_EQ(sysCmdSetCommandMacroHandle(c, 7), 0);
  EXPECT_EQ(sysCmdGetCommandMacroHandle(c), 7);
  EXPECT_EQ(sysCmdSetCommandMacroHandle(c, 0), 7);
  EXPECT_EQ(sysCmdPrepareCommand(c), 1) << "macro commands need no first-use message";
  HBITMAP pair[2] = {};
  EXPECT_EQ(sysCmdGetCommandBitmaps(c, pair), 1) << "macro commands bring their bitmaps";
  EXPECT_EQ(tvsCmdRegisterMacroCommand("a macro file that does not compile.maw", &info), nullptr);
}

TEST_F(CommandTest, KernelCommandsHaveNoBitmapsAndLoadTheirExplanationOnce) {
  CommandTableEntry e{kernelString("Explained"), 0, 0, 0, 0, kernelString("What it does"), 5, 0, 0, 0,
                      commandtest::scriptedProc};
  CommandRecord* c = tvsCmdRegisterCommand(nullptr, &e);
  char text[8];
  ASSERT_EQ(tvsCmdGetCommandExplain(c, text, sizeof text), 1);
  // The buffer of 8 takes seven characters and the terminator. Only the copy is cut; the record
  // keeps the full text.
  EXPECT_STREQ(text, "What it");
  EXPECT_STREQ(c->explanation, "What it does");
  HBITMAP pair[2] = {};
  EXPECT_EQ(sysCmdGetCommandBitmaps(c, pair), 0) << "no owner library";
  EXPECT_EQ(sysCmdGetCommandBitmaps(nullptr, pair), 0);
}

TEST_F(CommandTest, TheDefaultProcedureAnswersByMessage) {
  struct Case {
    uint32_t message;
    WPARAM wParam;
    uint32_t answer;
  };
  // Message 41 gives back its wParam, here 6, while 42 and 99 give back their own number. The 1
  // for message 0 is what lets a command without a script pass its first use.
  const Case cases[] = {{0, 0, 1},  {1, 0, 0},  {2, 0, 1},   {5, 0, 0},  {10, 0, 1},  {11, 0, 0}, {26, 0, 0},
                        {27, 0, 1}, {28, 0, 0}, {31, 0, 1},  {36, 0, 0}, {38, 0, 0},  {39, 0, 1}, {40, 0, 1},
                        {41, 6, 6}, {42, 0, 42}, {99, 0, 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Null stands for both the command and the window, so these answers must not depend on either.
    EXPECT_EQ(tvsCmdDefCmdProc(nullptr, c.message, nullptr, c.wParam, 0), c.answer);
  }
}

TEST_F(CommandTest, TheGroupMenuListsTheRunningCommandsType) {
  HMENU bar = CreateMenu();
  EXPECT_EQ(sysCmdGetGroupMenu(bar), -1) << "nothing runs";
  // Answering message 3 with 0x100 keeps the command running after the dispatch returns. The group
  // menu needs that, as it takes its type from the running command.
  auto stay = [](uint32_t m, WPARAM, LPARAM) { return m == 3 ? 0x100u : commandtest::kDefault; };
  CommandRecord* a = add("GroupA", 7, 0, stay);
  // Type 8 is registered between the two of type 7, so a menu that did not filter by type would
  // show three items.
  add("Other", 8);
  CommandRecord* b = add("GroupB", 7);
  ASSERT_EQ(sysKrnlDispatchCommand(a, 3, nullptr, 0, 0), 1u);
  ASSERT_EQ(sysCmdGetGroupMenu(bar), 7);
  HMENU popup = GetSubMenu(bar, 0);
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(GetMenuItemCount(popup), 2);
  // The menu items carry the command ids, in the order of registration.
  EXPECT_EQ(GetMenuItemID(popup, 0), sysCmdGetCommandId(a));
  EXPECT_EQ(GetMenuItemID(popup, 1), sysCmdGetCommandId(b));
  // Destroying the bar destroys the popup inside it as well, so the popup needs no call of its
  // own.
  DestroyMenu(bar);
}

}  // namespace
