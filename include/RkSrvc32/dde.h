// Exports of the DDE services of RkSrvc32: the start and end of the DDE
// server "TVornWinDDE" (topic "System") and of the client of spreadsheet
// applications, the client's conversations, transactions and cell names,
// and the exchange of a drawing's selected entities with worksheet rows.
// Nothing works before tvsDdeInitialize. Conversation ids are 1 to 32; 0
// is failure unless said.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkTypes.h"
#include "RkWin.h"

// Called on advise data of a conversation with its id and the item's name.
typedef int (*DdeNotifyProc)(uint16_t id, const char* item);

constexpr int kDdeAppNameSize = 33;   // the defaults' buffers of tvsDdeGetDefaults
constexpr int kDdeTopicSize = 260;
constexpr int kDdeCommandSize = 260;
constexpr int kDdeCellNameSize = 13;   // "R65535C65535" with its zero (A1 names are shorter)
constexpr int kDdeRangeNameSize = 28;  // a first and a last cell (up to row 131069), the separator

// ---------------------------------------------------------------- services
// 1 when the server is registered and the client set up; 0 when the heap or
// the DDE library could not be had.
RK_API int tvsDdeInitialize(void);
// Ends the server and every client conversation; 1, or 0 (with a message)
// when the heap could not be destroyed.
RK_API int tvsDdeUninitialize(void);

// ---------------------------------------------------------------- applications and defaults
RK_API int tvsDdeIsFoundApps(void);
// Dialog 1001 (parent null: the active window); the button that closed it.
RK_API int tvsDdeSetupDialog(HWND parent);
// Dialog 1002 over the conversation's output format (id 0: the default
// one); 1 when closed with OK.
RK_API int tvsDdeFormatDialog(HWND parent, uint16_t id);
// The defaults into the buffers that are not null: at most 33, 260 and 260
// bytes with their zeros.
RK_API void tvsDdeGetDefaults(char* application, char* topic, char* command);
RK_API void tvsDdeSetDefaults(const char* application, const char* topic, const char* command);

// ---------------------------------------------------------------- conversations
// Starts the program of the command (the document one more argument); 1
// when it started.
RK_API int tvsDdeAppStartup(const char* command, const char* document);
RK_API uint16_t tvsDdeAppInitiate(const char* application, const char* topic, const char* command);
RK_API uint16_t tvsDdeInitiate(const char* application, const char* topic);
RK_API uint16_t tvsDdeFindConv(const char* application, const char* topic);
RK_API uint16_t tvsDdeTerminate(uint16_t id);
RK_API int tvsDdeSetParams(uint16_t id, uint32_t value, DdeNotifyProc notify);

// ---------------------------------------------------------------- transactions (text format)
RK_API int tvsDdeAdvise(uint16_t id, const char* item);
RK_API int tvsDdeUnAdvise(uint16_t id, const char* item);
// The answer's bytes, valid until tvsDdeFreeData of the id; null on failure.
RK_API const char* tvsDdeRequest(uint16_t id, const char* item);
RK_API int tvsDdePoke(uint16_t id, const char* item, const char* text);
RK_API int tvsDdeExecute(uint16_t id, const char* command);
RK_API int tvsDdeFreeData(uint16_t id);

// ---------------------------------------------------------------- cells
// The cell's name (at most kDdeCellNameSize bytes) and the range's name (at
// most kDdeRangeNameSize bytes) in the current cell style; the buffer, or
// null for a null buffer.
RK_API char* tvsDdeCellItem(uint16_t row, uint16_t column, char* buffer);
RK_API char* tvsDdeCellRangeItem(uint16_t row, uint16_t column, uint16_t rows, uint16_t columns, char* buffer);
// The numbers of the range's cells in row order; how many were read.
RK_API uint16_t tvsDdeRequestReals(uint16_t id, uint16_t row, uint16_t column, uint16_t rows, uint16_t columns,
                                   double* values);
// rows x columns when poked, else 0.
RK_API int tvsDdePokeReals(uint16_t id, uint16_t row, uint16_t column, uint16_t rows, uint16_t columns,
                           const double* values);
// Dialog 1135, then the text to the range from the first cell; 1 poked, 0
// failure, 2 the dialog was cancelled.
RK_API int tvsDdePokePlst(uint16_t rows, uint16_t columns, const char* text);

// ---------------------------------------------------------------- worksheet exchange of drawings
RK_API uint16_t tvsDdePokeDb(DrawingId id, uint16_t row, uint16_t column);  // rows written
RK_API uint16_t tvsDdeReadDb(DrawingId id, uint16_t row, uint16_t column);  // entities changed
RK_API uint16_t tvsDdeEvalDb(DrawingId id, uint16_t row, uint16_t column);  // entities rewritten
RK_API uint16_t tvsDdeFindDb(DrawingId id);
RK_API DrawingId tvsDdeTermDb(DrawingId id);
