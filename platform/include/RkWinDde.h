// The DDE management library of our platform: dynamic data exchange
// between instances inside this process (nothing leaves it). Instances
// register service names, connect to one another by service and topic,
// and run synchronous transactions (request, poke, execute, advise start
// and stop) on items; servers feed advise loops with DdePostAdvise.
//
// Every transaction and notification reaches the partner's callback from
// the thread's message pump, as a posted message would: a synchronous
// transaction dispatches the thread's messages while it waits for its
// answer, at most its time-out on the platform clock (a virtual clock is
// moved on at once when nothing is left to dispatch). A callback that
// answers CBR_BLOCK leaves the transaction unanswered, so it times out.
// Connection requests reach the server's callback at once, as a sent
// message. String handles are the process's atoms: names that differ only
// in the case of ASCII letters share one handle.
#pragma once

#include "RkWin.h"

typedef struct HCONV__* HCONV;
typedef struct HSZ__* HSZ;
typedef struct HDDEDATA__* HDDEDATA;

typedef HDDEDATA (*PFNCALLBACK)(UINT type, UINT format, HCONV conversation, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                                ULONG_PTR data1, ULONG_PTR data2);

typedef struct tagCONVCONTEXT {
  UINT cb;
  UINT wFlags;
  UINT wCountryID;
  int iCodePage;
  DWORD dwLangID;
  DWORD dwSecurity;
  void* qos;
} CONVCONTEXT;

// A pair of string handles in the answer to XTYP_WILDCONNECT (a pair of
// zeros ends the list).
typedef struct tagHSZPAIR {
  HSZ hszSvc;
  HSZ hszTopic;
} HSZPAIR;

#define CP_WINANSI 1004
#define CF_TEXT 1

// DdeInitializeA commands and filters.
#define APPCLASS_STANDARD 0x00000000
#define APPCMD_CLIENTONLY 0x00000010
#define APPCMD_FILTERINITS 0x00000020
#define CBF_SKIP_ALLNOTIFICATIONS 0x003C0000

// DdeNameService.
#define DNS_REGISTER 0x0001
#define DNS_UNREGISTER 0x0002
#define DNS_FILTERON 0x0004
#define DNS_FILTEROFF 0x0008

// Transaction types and their flags.
#define XTYPF_NOBLOCK 0x0002
#define XTYPF_NODATA 0x0004
#define XTYPF_ACKREQ 0x0008
#define XCLASS_MASK 0xFC00
#define XCLASS_BOOL 0x1000
#define XCLASS_DATA 0x2000
#define XCLASS_FLAGS 0x4000
#define XCLASS_NOTIFICATION 0x8000
#define XTYP_ERROR (0x0000 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK)
#define XTYP_ADVDATA (0x0010 | XCLASS_FLAGS)
#define XTYP_ADVREQ (0x0020 | XCLASS_DATA | XTYPF_NOBLOCK)
#define XTYP_ADVSTART (0x0030 | XCLASS_BOOL)
#define XTYP_ADVSTOP (0x0040 | XCLASS_NOTIFICATION)
#define XTYP_EXECUTE (0x0050 | XCLASS_FLAGS)
#define XTYP_CONNECT (0x0060 | XCLASS_BOOL | XTYPF_NOBLOCK)
#define XTYP_CONNECT_CONFIRM (0x0070 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK)
#define XTYP_XACT_COMPLETE (0x0080 | XCLASS_NOTIFICATION)
#define XTYP_POKE (0x0090 | XCLASS_FLAGS)
#define XTYP_REGISTER (0x00A0 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK)
#define XTYP_REQUEST (0x00B0 | XCLASS_DATA)
#define XTYP_DISCONNECT (0x00C0 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK)
#define XTYP_UNREGISTER (0x00D0 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK)
#define XTYP_WILDCONNECT (0x00E0 | XCLASS_DATA | XTYPF_NOBLOCK)
#define XTYP_MASK 0x00F0
#define XTYP_SHIFT 4

// Answers of the XCLASS_FLAGS transactions (the low word of the result).
#define DDE_FACK 0x8000
#define DDE_FBUSY 0x4000
#define DDE_FNOTPROCESSED 0x0000
#define CBR_BLOCK ((HDDEDATA)(intptr_t)-1)

#define TIMEOUT_ASYNC 0xFFFFFFFFu
#define HDATA_APPOWNED 0x0001

// DdeGetLastError.
#define DMLERR_NO_ERROR 0
#define DMLERR_ADVACKTIMEOUT 0x4000
#define DMLERR_BUSY 0x4001
#define DMLERR_DATAACKTIMEOUT 0x4002
#define DMLERR_DLL_NOT_INITIALIZED 0x4003
#define DMLERR_DLL_USAGE 0x4004
#define DMLERR_EXECACKTIMEOUT 0x4005
#define DMLERR_INVALIDPARAMETER 0x4006
#define DMLERR_LOW_MEMORY 0x4007
#define DMLERR_MEMORY_ERROR 0x4008
#define DMLERR_NOTPROCESSED 0x4009
#define DMLERR_NO_CONV_ESTABLISHED 0x400A
#define DMLERR_POKEACKTIMEOUT 0x400B
#define DMLERR_POSTMSG_FAILED 0x400C
#define DMLERR_REENTRANCY 0x400D
#define DMLERR_SERVER_DIED 0x400E
#define DMLERR_SYS_ERROR 0x400F
#define DMLERR_UNADVACKTIMEOUT 0x4010
#define DMLERR_UNFOUND_QUEUE_ID 0x4011

// ---------------------------------------------------------------- instances
// A new instance (*instance 0) with its callback; a nonzero *instance that
// names a live instance takes the new callback and commands instead.
RK_PLAT_API UINT DdeInitializeA(DWORD* instance, PFNCALLBACK callback, DWORD commands, DWORD reserved);
// Ends the instance: its conversations are disconnected (partners are told),
// its service names unregistered, its string and data handles freed.
RK_PLAT_API BOOL DdeUninitialize(DWORD instance);
// The instance's last error, cleared.
RK_PLAT_API UINT DdeGetLastError(DWORD instance);

// ---------------------------------------------------------------- string handles
// Texts of 1 to 255 bytes; an empty text gives no handle (0).
RK_PLAT_API HSZ DdeCreateStringHandleA(DWORD instance, const char* text, int codePage);
RK_PLAT_API BOOL DdeFreeStringHandle(DWORD instance, HSZ hsz);
RK_PLAT_API BOOL DdeKeepStringHandle(DWORD instance, HSZ hsz);
// The text's length (without its zero); with a buffer, the text cut to
// size - 1 bytes without splitting a character, and the bytes copied.
RK_PLAT_API DWORD DdeQueryStringA(DWORD instance, HSZ hsz, char* buffer, DWORD size, int codePage);
// 0 when both name the same text (without regard to ASCII case), else -1
// or 1 by the handles' values.
RK_PLAT_API int DdeCmpStringHandles(HSZ a, HSZ b);

// ---------------------------------------------------------------- services and conversations
// DNS_REGISTER or DNS_UNREGISTER (service 0: all of the instance's) a
// service name, DNS_FILTERON / DNS_FILTEROFF the filter of connection
// requests; nonzero on success.
RK_PLAT_API HDDEDATA DdeNameService(DWORD instance, HSZ service, HSZ reserved, UINT command);
// Asks the instances that serve the service (all servers for service 0, by
// XTYP_WILDCONNECT as for topic 0) with XTYP_CONNECT; the first that
// accepts is the partner. 0 (DMLERR_NO_CONV_ESTABLISHED) when none does.
RK_PLAT_API HCONV DdeConnect(DWORD instance, HSZ service, HSZ topic, CONVCONTEXT* context);
// Ends the conversation on this side; the partner's callback gets
// XTYP_DISCONNECT from the pump.
RK_PLAT_API BOOL DdeDisconnect(HCONV conversation);
// Synchronous transactions only: XTYP_REQUEST, XTYP_POKE, XTYP_EXECUTE,
// XTYP_ADVSTART (with XTYPF_NODATA / XTYPF_ACKREQ) and XTYP_ADVSTOP. Data
// comes as bytes, or as a data handle with `size` (DWORD)-1 (given up to
// the transaction). The answer: a data handle for a request (the caller's,
// to free), nonzero for the others when the partner acknowledged; 0 on
// refusal, busy partner or time-out (DdeGetLastError says which), with the
// partner's flags in *result when given.
RK_PLAT_API HDDEDATA DdeClientTransaction(BYTE* data, DWORD size, HCONV conversation, HSZ item, UINT format,
                                          UINT type, DWORD timeoutMs, DWORD* result);
// Server side: each hot or warm link on (topic, item) of the instance's
// conversations is fed (XTYP_ADVREQ for the data of hot links), and the
// client's callback gets XTYP_ADVDATA from the pump.
RK_PLAT_API BOOL DdePostAdvise(DWORD instance, HSZ topic, HSZ item);

// ---------------------------------------------------------------- data handles
// A data handle holding `size` bytes of `source` (null: zeros) placed at
// `offset`, for the item and format; HDATA_APPOWNED keeps it the creator's
// after it is handed on.
RK_PLAT_API HDDEDATA DdeCreateDataHandle(DWORD instance, const BYTE* source, DWORD size, DWORD offset, HSZ item,
                                         UINT format, UINT commands);
// The bytes and their count (a zero byte follows them, so a text without
// its own zero still ends there); DdeUnaccessData ends the access.
RK_PLAT_API BYTE* DdeAccessData(HDDEDATA data, DWORD* size);
RK_PLAT_API BOOL DdeUnaccessData(HDDEDATA data);
// Copies at most `max` bytes from `offset` on; with a null target, the
// data's size. The bytes copied.
RK_PLAT_API DWORD DdeGetData(HDDEDATA data, BYTE* target, DWORD max, DWORD offset);
RK_PLAT_API BOOL DdeFreeDataHandle(HDDEDATA data);
