#pragma once

#include <QString>

#include <functional>

// A valid CPF made from nine digits: the two check digits computed as the registration checks them.
QString CpfValido(int semente);

// Runs the event loop until the condition holds or the time is up, sleeping between events: a spinning loop
// would take a CPU from the browser and the program being measured. Gives the condition's last value.
bool Aguardar(const std::function<bool()>& condicao, qint64 limiteMs);
