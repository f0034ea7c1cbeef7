-- Demo data: the company, the five product codes on sale, their products and the PIX account in the
-- payment provider's sandbox. Run after schema.sql.

INSERT INTO parametros (empresa, fantasia, endereco, numero, bairro, cidade, uf, cep, cnpj, site1, tipomovpadrao,
    historico_venda, tabelapadrao, pix, condicao)
VALUES (1, 'Clube Recanto das Águas', 'Estrada do Lago', '1500', 'Zona Rural', 'Águas de Lindóia', 'SP',
    '13940-000', '12.345.678/0001-95', 'https://wa.me/5519999990000?text=Quero falar com um atendente', 1, 10, 1,
    5, 1);

INSERT INTO parametrosclube (passaporteadulto, passaporteinfantil, quiosquegrande, quiosquemedio, quiosquepequeno)
VALUES (1, 2, 3, 4, 5);

INSERT INTO produto (codigo, nome, descricao, custo, mostranozapp, ativo) VALUES
    (1, 'PASSAPORTE ADULTO', 'Entrada de um dia, a partir de 12 anos', 50, 'S', 'S'),
    (2, 'PASSAPORTE INFANTIL', 'Entrada de um dia, de 5 a 11 anos', 25, 'S', 'S'),
    (3, 'QUIOSQUE GRANDE', 'Quiosque para até 30 pessoas', 250, 'S', 'S'),
    (4, 'QUIOSQUE MÉDIO', 'Quiosque para até 20 pessoas', 180, 'S', 'S'),
    (5, 'QUIOSQUE PEQUENO', 'Quiosque para até 10 pessoas', 120, 'S', 'S'),
    (90, 'ESTACIONAMENTO', 'Vendido só na portaria', 15, 'N', 'S');

INSERT INTO conta_banco (codigo, descricao, pix_client_id, pix_secret_key, pix_acess_key, pix_ambiente,
    pix_carteira)
VALUES (1, 'CAIXA', NULL, NULL, NULL, 0, NULL),
    (2, 'SHIPAY SANDBOX', 'demo-client-id', 'demo-secret-key', 'demo-access-key', 0, 'shipay-pagador');
