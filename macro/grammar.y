/* The grammar of the macro language, for bison: a table-driven LALR(1)
   parser whose actions emit the code of each construct as it is reduced.
   Token numbers are the symbol kinds of the names (macro_values.h). "&"
   and "|" have no precedence on purpose: their right operand reaches as
   far as the expression goes (p + q | r + s is p + (q | (r + s))). */

%code requires {
#include "compiler.h"
#define MACROYYSTYPE mac::MacroToken
#define MACROYYSTYPE_IS_TRIVIAL 1
#define MACROYYSTYPE_IS_DECLARED 1
}

%code {
#include "machine.h"
using namespace mac;
int macroyylex();
void macroyyerror(const char* message);
}

%define api.prefix {macroyy}
%define parse.error simple
%expect 85

%token LOCAL 258 GLOBAL 259 EXTERN 260
%token T_REAL 261 T_INT 262 T_STRING 263 T_VECTOR 264 T_ENTITY 265 T_STRATTR 266 T_ATTR 267
%token T_PROPDATA 268 T_SUBENTITY 269 T_ENTHNDL 270 T_MEMHNDL 271 T_FILEHNDL 272 T_FINDHNDL 273 T_DLGCTRL 274
%token V_REAL 275 V_INT 276 V_STRING 277 V_VECTOR 278 V_STRATTR 279 V_ATTR 280
%token A_REAL 281 A_INT 282 A_VECTOR 283 A_PROPDATA 284 A_SUBENTITY 285 A_DLGCTRL 286
%token V_PROPDATA 287 V_ENTITY 288 V_DLGCTRL 289 V_SUBENTITY 290
%token V_ENTHNDL 291 V_MEMHNDL 292 V_FILEHNDL 293 V_FINDHNDL 294
%token L_REAL 295 L_INT 296 L_TEXT 297 P_INT 298 P_REAL 299
%token GOTO 300 LABEL 301 IF 302 ELSE 303 WHILE 304 BREAK 305 CONTINUE 306 FOR 307 MEMBER 308 NAME 309 END 310
%token PRINT 311 LPRINT 312 PRINTLINE 313 BUILTIN 314 NOEFFECT 315 COMMAND 316 ROUTINE 317 RETURN 318
%token PRINTPROMPT 319 PRINTSTATLINE 320
%token ANDAND 321 OROR 322 GT 323 GE 324 LT 325 LE 326 EQ 327 NE 328
%token ADDEQ 329 SUBEQ 330 MULEQ 331 DIVEQ 332 MODEQ 333

%precedence '='
%left ANDAND OROR
%left GT GE LT LE EQ NE
%precedence ADDEQ SUBEQ MULEQ DIVEQ MODEQ
%left ':'
%left '+' '-' '%'
%left '*' '/'
%left '^'
%precedence UNARY
%precedence LOWER_THAN_ELSE
%precedence ELSE

%%

program: %empty
       | program item
       ;

item: ';'
    | declaration ';'
    | routine
    | statement
    | error ';' { yyerrok; }
    ;

/* ---------------------------------------------------------------- declarations */
declaration: storage type_word decl_items
           | EXTERN extern_type extern_items
           ;

storage: %empty { act::storage(kKindGlobal); }
       | LOCAL { act::storage(kKindLocal); }
       | GLOBAL { act::storage(kKindGlobal); }
       ;

type_word: T_REAL { act::typeWord(T_REAL); } | T_INT { act::typeWord(T_INT); }
         | T_STRING { act::typeWord(T_STRING); } | T_VECTOR { act::typeWord(T_VECTOR); }
         | T_ENTITY { act::typeWord(T_ENTITY); } | T_STRATTR { act::typeWord(T_STRATTR); }
         | T_ATTR { act::typeWord(T_ATTR); } | T_PROPDATA { act::typeWord(T_PROPDATA); }
         | T_SUBENTITY { act::typeWord(T_SUBENTITY); } | T_ENTHNDL { act::typeWord(T_ENTHNDL); }
         | T_MEMHNDL { act::typeWord(T_MEMHNDL); } | T_FILEHNDL { act::typeWord(T_FILEHNDL); }
         | T_FINDHNDL { act::typeWord(T_FINDHNDL); } | T_DLGCTRL { act::typeWord(T_DLGCTRL); }
         ;

extern_type: type_word { act::storage(kKindExtern); } ;

decl_items: decl_item | decl_items ',' decl_item ;

decl_item: new_name { act::declare($1, -1); }
         | new_name '[' L_INT ']' { act::declare($1, $3.symbol->value.integer); }
         | COMMAND { act::commandAsName($1); }
         ;

/* A declared name may be new or hide an older symbol of that name. */
new_name: NAME | variable ;

variable: V_REAL | V_INT | V_STRING | V_VECTOR | V_STRATTR | V_ATTR | A_REAL | A_INT | A_VECTOR
        | A_PROPDATA | A_SUBENTITY | A_DLGCTRL | V_PROPDATA | V_ENTITY | V_DLGCTRL | V_SUBENTITY
        | V_ENTHNDL | V_MEMHNDL | V_FILEHNDL | V_FINDHNDL | P_INT | P_REAL
        ;

extern_items: extern_item | extern_items ',' extern_item ;

extern_item: new_name { act::externItem($1, false); }
           | new_name '[' ']' { act::externItem($1, true); }
           ;

/* ---------------------------------------------------------------- routines */
routine: NAME '(' { act::beginRoutine($1); } params ')' statement { act::endRoutine(); } ;

params: %empty | param_list ;
param_list: param | param_list ',' param ;
param: param_type new_name { act::param($1.count, $2); } ;
param_type: T_REAL { $$.count = T_REAL; } | T_INT { $$.count = T_INT; } | T_STRING { $$.count = T_STRING; }
          | T_VECTOR { $$.count = T_VECTOR; } | T_ENTITY { $$.count = T_ENTITY; }
          | T_STRATTR { $$.count = T_STRATTR; } | T_ATTR { $$.count = T_ATTR; }
          | T_PROPDATA { $$.count = T_PROPDATA; } | T_SUBENTITY { $$.count = T_SUBENTITY; }
          | T_ENTHNDL { $$.count = T_ENTHNDL; } | T_MEMHNDL { $$.count = T_MEMHNDL; }
          | T_FILEHNDL { $$.count = T_FILEHNDL; } | T_FINDHNDL { $$.count = T_FINDHNDL; }
          ;

/* ---------------------------------------------------------------- statements */
statement: expr ';' { emit::op(kOpPop); }
         | expr ',' expr ';' { emit::op(kOpMakeVector); emit::op(kOpPop); }
         | print_word '(' print_args ')' ';' { emit::op(static_cast<Opcode>($1.count)); }
         | GOTO LABEL ';' { act::gotoLabel($2); }
         | GOTO NAME ';' { act::gotoLabel($2); }
         | '{' block '}'
         | NAME ':' { act::defineLabel($1); }
         | LABEL ':' { act::defineLabel($1); }
         | END ';' { emit::macroEmitCode(kOpEnd); }
         | if_head %prec LOWER_THAN_ELSE { emit::patch($1.addr + 2, emit::here()); }
         | if_head ELSE { emit::macroEmitCode(kOpJump); $$.addr = emit::here(); emit::macroEmitCode(0);
                          emit::patch($1.addr + 2, emit::here()); }
           statement { emit::patch($3.addr, emit::here()); }
         | WHILE '(' { $$.addr = emit::condition(kOpWhile); } expr ')'
             { emit::macroEmitCode(kOpEnd); emit::patch($3.addr + 1, emit::here()); }
           statement
             { emit::macroEmitCode(kOpJump); emit::macroEmitCode($3.addr); emit::patch($3.addr + 2, emit::here()); }
         | FOR '(' for_first ';' { $$.addr = emit::condition(kOpFor); } for_condition ';'
             { emit::macroEmitCode(kOpEnd); $$.addr = emit::here(); } for_third ')'
             { emit::macroEmitCode(kOpJump); emit::macroEmitCode($5.addr); emit::patch($5.addr + 1, emit::here()); }
           statement
             { emit::macroEmitCode(kOpJump); emit::macroEmitCode($8.addr); emit::patch($5.addr + 2, emit::here()); }
         | BREAK ';' { emit::macroEmitCode(kOpBreak); }
         | CONTINUE ';' { emit::macroEmitCode(kOpContinue); }
         | RETURN ';' { emit::op(kOpReturn); }
         | RETURN expr ';' { emit::op(kOpReturnValue); }
         ;

if_head: IF '(' { $$.addr = emit::condition(kOpIf); } expr ')'
           { emit::macroEmitCode(kOpEnd); emit::patch($3.addr + 1, emit::here()); }
         statement { $$.addr = $3.addr; }
       ;

block: %empty | block statement | block ';' ;

for_first: %empty | expr { emit::op(kOpPop); } ;
for_condition: %empty | expr ;
for_third: %empty | expr { emit::op(kOpPop); } ;

print_word: PRINT { $$.count = kOpPrint; } | LPRINT { $$.count = kOpLprint; }
          | PRINTLINE { $$.count = kOpPrintLine; } | PRINTPROMPT { $$.count = kOpPrintPrompt; }
          | PRINTSTATLINE { $$.count = kOpPrintStatLine; }
          ;

print_args: expr { emit::op(kOpTextAppend); }
          | print_args ',' expr { emit::op(kOpTextAppend); }
          ;

/* ---------------------------------------------------------------- expressions */
target: ref { $$.count = 0; } | indexed { $$.count = 1; } ;

expr: primary
    | target '=' expr { emit::assignment($1, $3); }
    | ref ADDEQ { emit::op(kOpLoad); } expr { emit::op(kOpAddAssign); }
    | ref SUBEQ { emit::op(kOpLoad); } expr { emit::op(kOpSubAssign); }
    | ref MULEQ { emit::op(kOpLoad); } expr { emit::op(kOpMulAssign); }
    | ref DIVEQ { emit::op(kOpLoad); } expr { emit::op(kOpDivAssign); }
    | ref MODEQ { emit::op(kOpLoad); } expr { emit::op(kOpModAssign); }
    | expr '+' expr { emit::op(kOpAdd); }
    | expr '-' expr { emit::op(kOpSub); }
    | expr '*' expr { emit::op(kOpMul); }
    | expr '/' expr { emit::op(kOpDiv); }
    | expr '%' expr { emit::op(kOpMod); }
    | expr '^' expr { emit::op(kOpPow); }
    | expr '&' expr { emit::op(kOpBitAnd); }
    | expr '|' expr { emit::op(kOpBitOr); }
    | expr ':' expr { emit::op(kOpAngle); }
    | expr GT expr { emit::op(kOpGt); }
    | expr GE expr { emit::op(kOpGe); }
    | expr LT expr { emit::op(kOpLt); }
    | expr LE expr { emit::op(kOpLe); }
    | expr EQ expr { emit::op(kOpEq); }
    | expr NE expr { emit::op(kOpNe); }
    | expr ANDAND expr { emit::op(kOpAnd); }
    | expr OROR expr { emit::op(kOpOr); }
    | '-' expr %prec UNARY { emit::op(kOpNegate); }
    | '+' expr %prec UNARY
    | '!' expr %prec UNARY { emit::op(kOpNot); }
    ;

/* ---------------------------------------------------------------- operands */
scalar: V_REAL | V_INT | V_STRING | V_ENTHNDL | V_MEMHNDL | V_FILEHNDL | V_FINDHNDL | P_INT | P_REAL ;
structured: V_VECTOR | V_STRATTR | V_ATTR | V_PROPDATA | V_ENTITY | V_DLGCTRL | V_SUBENTITY ;
array: A_REAL | A_INT | A_VECTOR | A_PROPDATA | A_SUBENTITY | A_DLGCTRL ;

/* A variable, a whole structured variable or a member: read by load. */
ref: scalar { emit::reference($1, nullptr); }
   | structured { emit::reference($1, nullptr); }
   | structured MEMBER { emit::reference($1, &$2); }
   | array '[' expr ']' MEMBER { act::checkElementMember($1); emit::elementMember($1, $5); }
   ;

/* An element: read by the element load. */
indexed: V_STRING '[' expr ']' { emit::indexed($1, nullptr); }
       | array '[' expr ']' { emit::indexed($1, nullptr); }
       | structured MEMBER '[' expr ']' { act::checkIndexedMember($1, $2); emit::indexed($1, &$2); }
       ;

primary: L_REAL { emit::op(kOpPushConst); emit::symbol($1.symbol); }
       | L_INT { emit::op(kOpPushConst); emit::symbol($1.symbol); }
       | L_TEXT { emit::op(kOpPushConst); emit::symbol($1.symbol); }
       | ref { emit::op(kOpLoad); }
       | indexed { emit::op(kOpElementLoad); }
       | array { $$ = emit::wholeArray($1); }
       | '(' expr ')'
       | '(' expr ',' expr ')' { emit::op(kOpMakeVector); }
       | BUILTIN '(' args ')' { emit::call(kOpCallBuiltin, $1, $3.count); }
       | NOEFFECT '(' args ')' { emit::call(kOpCallNoEffect, $1, $3.count); }
       | COMMAND '(' args ')' { emit::call(kOpCallCommand, $1, $3.count); }
       | COMMAND { emit::op(kOpStartCommand); emit::symbol($1.symbol); }
       | ROUTINE '(' args ')' { emit::call(kOpCallRoutine, $1, $3.count); }
       | NAME { act::undefinedName($1); }
       | LABEL { act::labelAsValue($1); }
       ;

args: %empty { $$.count = 0; } | arg_list ;
arg_list: expr { $$.count = 1; } | arg_list ',' expr { $$.count = $1.count + 1; } ;

%%

int macroyylex() { return macroLex(&macroyylval); }

void macroyyerror(const char* message) {
  parserError(std::string(message) == "memory exhausted" ? "parser stack overflow" : "parse error");
}

int mac::macroParse() { return macroyyparse(); }
