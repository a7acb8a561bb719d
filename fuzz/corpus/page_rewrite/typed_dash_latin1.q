QcafÃ© â€“kRenÃ©<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=iso-8859-1">
<title>Café</title>
<meta name="description" content="Café crème">
</head>
<body>à</body>
</html>
