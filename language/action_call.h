#pragma once
// What a handler receives for one action line: the run it belongs to, the
// action, the parameters (prepared by their kinds, or as written for the
// actions that prepare their own) and the engine services.
#include <QtCore/QString>

#include <array>

#include "language/action_registry.h"
#include "language/engine_services.h"
#include "variables/substitution.h"

namespace tavrin {

class TActionEval;
struct ParsedLine;

struct ActionCall {
    TActionEval& run;
    const Action& action;
    const ParsedLine& line;
    EngineServices& services;
    // Parameters 1..10 at indexes 0..9; null beyond `count`.
    const std::array<const QString*, kMaxParameters>& parameters;
    std::array<bool, kMaxParameters>& literal;
    int count = 0;

    // Parameter n (1-based), prepared or raw as the action's row says.
    const QString& parameter(int n) const;
    bool isLiteral(int n) const { return n >= 1 && n <= kMaxParameters && literal[size_t(n - 1)]; }
    // Parameter n as written on the line.
    const QString& raw(int n) const;
    // The preparation of a raw parameter by a kind.
    PreparedParameter prepare(int n, ParameterKind kind, bool evaluate) const;
    // Its text alone (a leading "!" taken off), read in place when preparing
    // needs no work; otherwise prepared into `storage`.
    const QString& prepareText(int n, ParameterKind kind, bool evaluate, QString& storage) const;
    VariableStore& variables() const { return *services.variables; }
    // An interpreter error: [LastError] gets the command and the message,
    // and the run stops after this line.
    void fail(int code, const QString& argument = QString()) const;
};

}  // namespace tavrin
