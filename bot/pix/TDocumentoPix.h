#pragma once

#include <QString>

#include "common/EChatbot.h"

// A buyer document the provider would refuse: wrong length or wrong check digits.
class EDocumentoInvalido : public EChatbot {
public:
    using EChatbot::EChatbot;
};

// The buyer document (CPF or CNPJ) as the provider gets it: digits only. An empty document stays empty; a
// document whose check digits are wrong throws EDocumentoInvalido.
QString DocumentoComprador(const QString& documento);

bool CpfValido(const QString& digitos);
bool CnpjValido(const QString& digitos);
