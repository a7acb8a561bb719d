Q<head>
<meta name="description" content="first">
<meta name="description" content="">
<meta name="description" content="second">
<meta name="keywords">
<meta name="keywords" content="k">
<meta name="robots" content="noarchive, nofollow, max-snippet:50">
<meta name="robots" content="noindex">
</head>
