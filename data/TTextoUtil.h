#pragma once

#include <QString>

// Helpers for what customers type and for the amounts the bot shows.

// The characters "0" to "9" of the text, in their order.
QString SoNumero(const QString& texto);
// Removes Portuguese accents and quotation marks; characters outside Windows-1252 become "?" (one per UTF-16
// unit, so an emoji gives "??").
QString Acentos(const QString& texto);
// True when the text is a valid CPF, plain (11 digits) or formatted ("000.000.000-00").
bool SetCPF(const QString& texto);

// The text as it can be stored in a Windows-1252 column: every UTF-16 unit without an equivalent becomes "?".
QString ParaAnsi(const QString& texto);
// An amount with the Brazilian "#,##0.00" pattern whatever the machine's locale: 1234.5 -> "1.234,50".
QString FormataValor(double valor);
// A quantity as text: whole numbers without decimals ("3"), others with a decimal comma ("1,5").
QString FormataQuantidade(double quantidade);
