<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>korva::host</name>
    <message>
        <source>Primeira execução: será criado o banco de demonstração.
Escolha a senha dos usuários ANA, BRUNO e CARLA:</source>
        <translation>First run: the demo database will be created.
Choose the password of the users ANA, BRUNO and CARLA:</translation>
    </message>
    <message>
        <source>A pasta %1 não existe.
Verifique o caminho do banco de dados.</source>
        <translation>The folder %1 does not exist.
Check the path of the database.</translation>
    </message>
    <message>
        <source>O banco de dados %1 está somente para leitura.
Dê permissão de escrita ao arquivo e à sua pasta, ou indique outra cópia.</source>
        <translation>The database %1 is read-only.
Give write permission to the file and its folder, or name another copy.</translation>
    </message>
    <message>
        <source>O arquivo %1 não é um banco de dados do Korva.
Indique o arquivo do banco de dados, ou um nome novo para criar o banco de demonstração.</source>
        <translation>The file %1 is not a Korva database.
Name the database file, or a new name to create the demo database.</translation>
    </message>
    <message>
        <source>O banco de dados %1 está danificado.
Restaure uma cópia de segurança ou indique outro arquivo.</source>
        <translation>The database %1 is damaged.
Restore a backup copy or name another file.</translation>
    </message>
    <message>
        <source>Não foi possível abrir o banco de dados %1.
Verifique se é um arquivo e se você pode lê-lo.</source>
        <translation>The database %1 could not be opened.
Check that it is a file and that you can read it.</translation>
    </message>
    <message>
        <source>Sem a senha dos usuários de demonstração o banco não é criado.</source>
        <translation>Without the demo users' password the database is not created.</translation>
    </message>
    <message>
        <source>Não foi possível abrir o banco de dados %1:
%2</source>
        <translation>The database %1 could not be opened:
%2</translation>
    </message>
    <message>
        <source>Senha do usuário %1:</source>
        <translation>Password of user %1:</translation>
    </message>
    <message>
        <source>Usuário ou senha inválidos.</source>
        <translation>Invalid user or password.</translation>
    </message>
    <message>
        <source>Usuário ou senha inválidos pela terceira vez: o programa será encerrado.</source>
        <translation>Invalid user or password for the third time: the program will close.</translation>
    </message>
    <message>
        <source>A empresa %1 não existe neste banco de dados.
Indique outra com --company.</source>
        <translation>Company %1 does not exist in this database.
Name another with --company.</translation>
    </message>
    <message>
        <source>Não foi possível carregar o módulo %1:
%2</source>
        <translation>The module %1 could not be loaded:
%2</translation>
    </message>
    <message>
        <source>O módulo %1 não exporta DBSync, Ex_F_OrdemCompra e LibExit.</source>
        <translation>The module %1 does not export DBSync, Ex_F_OrdemCompra and LibExit.</translation>
    </message>
</context>
</TS>
