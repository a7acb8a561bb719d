Q<!-- template: <head> goes below -->
<html>
<head>
<!-- <meta name="description" content="old one"> -->
<meta name="description" content="live one">
<script>var s = '<meta name="author" content="in script">';</script>
<style>/* <meta name="keywords" content="css"> */</style>
<?php echo '<meta name="robots" content="php">'; ?>
<meta name="author" content="Ann">
</head>
<body><meta name="author" content="Body author"></body>
</html>
