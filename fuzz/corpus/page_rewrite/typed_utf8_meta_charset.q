Q–ka<head>
<meta charset="utf-8">
<meta name="author" content="René">
</head>日