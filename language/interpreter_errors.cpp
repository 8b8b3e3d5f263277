/*
 * Turns a script error code into the message shown for it. The fixed table below is scanned in
 * order for the row with that code, and the first "%s" in its pattern is replaced by the caller's
 * argument.
 */
#include "language/interpreter_errors.h"

namespace tavrin {

namespace {

struct ErrorRow {
    int code;
    const char* pattern;  // "%s" is the argument
};

// Codes are negative and appear once each, so at most one row ever matches a code.
constexpr ErrorRow kErrors[] = {
    {script_error::MissingQuote, "This expression is missing a quotation mark."},
    {script_error::ParameterCount, "This action requires %s parameter(s)."},
    {script_error::LoopVariable, "Loop action requires a variable."},
    {script_error::UnknownCommand, "I don't understand this command!"},
    {script_error::PageChangeForbidden, "Page change actions are not allowed here."},
    {script_error::NoSuchPage, "\"%s\"\rThis page does not exist."},
    {script_error::WebRestricted, "The %s action cannot originate from a Web Browser link."},
    {script_error::NoSuchLabel, "Action references a label that does not exist."},
    {script_error::NoSuchSubroutine, "Action references a subroutine that does not exist."},
    {script_error::MathSyntax, "This mathematical equation contains a syntax error."},
    {script_error::NoSuchFile, "\"%s\"\r\rThis file does not exist!"},
    {script_error::NoSuchFunction, "\"%s\"\rA function with this name does not exist."},
    {script_error::InvalidKey, "Invalid key"},
    {script_error::MissingBrace, "Missing \"}\""},
    {script_error::InvalidOperator, "%s is not a valid operator."},
    {script_error::MissingOperator, "Expression is missing an operator."},
    {script_error::InvalidExpression, "Invalid expression."},
    {script_error::SinglePageTest, "Page navigation is not allowed in single page test mode."},
    {script_error::ExitOutsideLoop, "Exit action is not valid outside of loop."},
    {script_error::NotAvailable, "The %s action is not available in this build."},
    {script_error::NestedTooDeeply, "Scripts are nested too deeply (more than %s runs)."},
};

}  // namespace

QString interpreterErrorText(int code, const QString& argument)
{
    for (const ErrorRow& row : kErrors) {
        if (row.code != code)
            continue;
        QString text = QString::fromLatin1(row.pattern);
        // Only the first "%s" is replaced. For example, ParameterCount with argument "2" gives
        // "This action requires 2 parameter(s).". A pattern without "%s" is returned as it stands,
        // and the argument is ignored.
        const qsizetype at = text.indexOf(QLatin1String("%s"));
        if (at >= 0)
            text.replace(at, 2, argument);
        return text;
    }
    // Any code without a row gets this fixed text, including zero and every positive value.
    return QStringLiteral("Syntax Error!");
}

}  // namespace tavrin
