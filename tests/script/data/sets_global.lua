from_file = "yes"
