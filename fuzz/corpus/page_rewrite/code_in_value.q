Qda<head>
<meta name="description" content="<?php echo $d; ?>">
</head>