# R's psych side of bench/compare_with_psych.sh (run only by that script).
#
#   Rscript psych_parallel.R export DIR
#       psych's bfi items (the 25 columns A1..O5, 2,800 rows, missing as
#       empty cells) to DIR/bfi.csv, and a dichotomised copy (1 where an
#       item is above 3, else 0; missing kept) to DIR/bfi_dichotomous.csv.
#   Rscript psych_parallel.R polychoric|tetrachoric IN.csv OUT.csv
#       psych's correlation matrix of IN with its defaults (global
#       thresholds, correct = 0.5, pairwise complete rows, smoothing when
#       not positive definite) to OUT.csv, names in the first row and column.
#   Rscript psych_parallel.R parallel IN.csv R
#       fa.parallel(cor = "poly", n.iter = R, fa = "both") on every core;
#       prints "elapsed SECONDS nfact N ncomp M".
#   Rscript psych_parallel.R difference A.csv B.csv [ITEMS.csv]
#       the largest absolute difference between two correlation matrices
#       over the pairs of variables both name: "DIFF at X-Y (a against b),
#       N variables"; with ITEMS, also over the pairs whose table of
#       categories (rows complete for the pair) has no empty cell, as the
#       programs may treat empty cells differently.
suppressPackageStartupMessages(library(psych))

args <- commandArgs(trailingOnly = TRUE)
usage <- function() stop("usage: psych_parallel.R export DIR | polychoric|tetrachoric IN OUT | parallel IN R | difference A B [ITEMS]")
if (length(args) < 2) usage()

read_items <- function(path) read.csv(path, check.names = FALSE, na.strings = c("", "NA"))

# A square matrix with names in its first row and column, however the file
# writes the corner cell (empty, a name, or left out), whole or as a triangle.
read_matrix <- function(path) {
  table <- read.csv(path, check.names = FALSE, stringsAsFactors = FALSE)
  if (!is.numeric(table[[1]])) {
    rownames(table) <- table[[1]]
    table <- table[-1]
  } else if (nrow(table) == ncol(table)) {
    rownames(table) <- colnames(table)
  }
  m <- as.matrix(table)
  # A triangle alone: the empty half from its mirror image.
  m[is.na(m)] <- t(m)[is.na(m)]
  if (anyNA(m)) stop(path, ": the matrix has empty cells that its mirror image does not fill")
  m
}

write_matrix <- function(m, path) write.csv(m, path, quote = FALSE)

# psych warns (for instance when it smooths a matrix); the warnings go to
# standard error so that the script's reader sees them.
with_warnings <- function(expr) withCallingHandlers(expr, warning = function(w) {
  message("psych: ", conditionMessage(w))
  invokeRestart("muffleWarning")
})

command <- args[[1]]
if (command == "export") {
  # bfi is in psych up to 2.2.9 at least; later versions keep it in psychTools.
  home <- if ("bfi" %in% data(package = "psych")$results[, "Item"]) "psych" else "psychTools"
  data(bfi, package = home, envir = environment())
  items <- bfi[, 1:25]
  write.csv(items, file.path(args[[2]], "bfi.csv"), row.names = FALSE, na = "", quote = FALSE)
  dichotomous <- as.data.frame(lapply(items, function(x) as.integer(x > 3)), check.names = FALSE)
  write.csv(dichotomous, file.path(args[[2]], "bfi_dichotomous.csv"), row.names = FALSE, na = "", quote = FALSE)
} else if (command %in% c("polychoric", "tetrachoric")) {
  if (length(args) != 3) usage()
  items <- read_items(args[[2]])
  options(mc.cores = parallel::detectCores())
  estimate <- if (command == "polychoric") polychoric else tetrachoric
  rho <- with_warnings(estimate(items))$rho
  write_matrix(rho, args[[3]])
} else if (command == "parallel") {
  if (length(args) != 3) usage()
  items <- read_items(args[[2]])
  replications <- as.integer(args[[3]])
  options(mc.cores = parallel::detectCores())
  elapsed <- system.time(result <- with_warnings(
    fa.parallel(items, cor = "poly", n.iter = replications, fa = "both", plot = FALSE)))[["elapsed"]]
  cat(sprintf("elapsed %.3f nfact %d ncomp %d\n", elapsed, result$nfact, result$ncomp))
} else if (command == "difference") {
  if (length(args) < 3 || length(args) > 4) usage()
  a <- read_matrix(args[[2]])
  b <- read_matrix(args[[3]])
  names <- intersect(rownames(a), rownames(b))
  if (length(names) < 2) stop("the two matrices share fewer than two variable names")
  if (length(names) != nrow(a) || length(names) != nrow(b))
    message("compared only the ", length(names), " variables both matrices name")
  difference <- abs(a[names, names] - b[names, names])
  largest <- function(pairs) {
    worst <- which(pairs & difference == max(difference[pairs]), arr.ind = TRUE)[1, ]
    x <- names[worst[[1]]]
    y <- names[worst[[2]]]
    sprintf("%.2e at %s-%s (%.6f against %.6f)", difference[x, y], x, y, a[x, y], b[x, y])
  }
  pairs <- upper.tri(difference)
  cat(largest(pairs), ", ", length(names), " variables", sep = "")
  if (length(args) == 4) {
    items <- read_items(args[[4]])[names]
    empty <- outer(seq_along(names), seq_along(names), Vectorize(function(i, j) {
      i < j && any(table(factor(items[[i]]), factor(items[[j]])) == 0)
    }))
    cat(sprintf("; the %d pairs with an empty cell excluded: %s", sum(empty),
                if (any(pairs & !empty)) largest(pairs & !empty) else "no pair left"))
  }
  cat("\n")
} else {
  usage()
}
