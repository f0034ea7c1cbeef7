#pragma once

#include <QString>

// The company's parameter row (table parametros, company 1). Empty text or zero where the column is null or
// the row is missing.
struct TParametros {
    int empresa = 0;
    int codigo = 0;
    QString fantasia;
    QString endereco;
    QString numero;
    QString bairro;
    QString cidade;
    QString uf;
    QString cep;
    QString cnpj;
    QString site1;
    int tipomovpadrao = 0;
    int historico_venda = 0;
    int tabelapadrao = 0;
    int pix = 0;
    int condicao = 0;
};
