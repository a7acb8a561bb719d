Q<html>
<head>
<title>Caf&eacute; M&uuml;nchen</title>
</head>
</html>
