#pragma once

#include <QByteArray>
#include <QString>

// EMV "BR Code" texts as the provider hands them out: the PIX copy-and-paste code of a dynamic charge.

// CRC16-CCITT (polynomial 0x1021, initial value 0xFFFF) as the BR Code's field 63 carries it.
quint16 Crc16BrCode(const QByteArray& dados);

// A dynamic charge's code: payload location, amount, merchant name and city, and the closing CRC.
QString MontarBrCode(const QString& localizacao, double valor, const QString& nomeRecebedor,
                     const QString& cidade);

// True when the text is a well-formed sequence of EMV fields ending with a correct CRC field.
bool BrCodeValido(const QString& codigo);
