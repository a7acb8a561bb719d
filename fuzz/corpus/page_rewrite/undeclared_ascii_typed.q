QMüller –k, l<html>
<head>
<title>Caf&eacute; M&uuml;nchen</title>
</head>
</html>
