Q&lt; is not <, &amp; is not &&quot;A & B<html>
<head>
<title>Seed page</title>
<meta http-equiv="content-type" content="text/html; charset=iso-8859-1">
<meta name="description" content="old">
  <META NAME="robots" content="noindex">
</head>
<body><meta name="author" content="in the body"></body>
</html>
